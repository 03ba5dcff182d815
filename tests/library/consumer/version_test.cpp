// <orvane/version.h> gives the version the package was built with.
#include <gtest/gtest.h>

#include <orvane/version.h>
#include <string>

// The about text reads "Orvane 1.1": the 1.1 series.
static_assert(ORVANE_VERSION_MAJOR == 1 && ORVANE_VERSION_MINOR == 1);

TEST(Version, MacrosAreThePackagesVersion) {
  const std::string joined = std::to_string(ORVANE_VERSION_MAJOR) + "." + std::to_string(ORVANE_VERSION_MINOR) + "." +
                             std::to_string(ORVANE_VERSION_PATCH);
  EXPECT_EQ(joined, ORVANE_VERSION_STRING);
  EXPECT_EQ(std::string(ORVANE_VERSION_STRING), ORVANE_EXPECTED_VERSION) << "the version find_package found";
}
