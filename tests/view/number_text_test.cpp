// Numbers as text are the same on every desktop: FloatToStr writes '.', also
// under a locale whose decimal separator is a comma. CMake runs this test
// under pl_PL.UTF-8, generated into the build tree, which Qt puts in force for
// the whole process when the application comes up.
#include <gtest/gtest.h>

#include <clocale>

#include "support/probe.h"

namespace {

struct NumberCase {
  long double value;
  const char* text;
};

const NumberCase kNumbers[] = {
    {11, "11"},           {0.5f, "0.5"},  {-1.25f, "-1.25"}, {0.3f, "0.300000011920929"}, {0.47f, "0.469999998807907"},
    {1234567, "1234567"},  // no grouping
    {6.59e-7, "6.59E-7"}, {1e20, "1E20"}, {-0.0f, "0"},
};

void ExpectNumberTexts() {
  for (const NumberCase& c : kNumbers) EXPECT_EQ(FloatToStr(c.value), c.text);
}

using NumberText = FormTest<ProbeForm1>;

TEST_F(NumberText, PointUnderACommaLocaleInTheCaptions) {
  // The user's locale, as a program takes it (not every backend does so itself).
  std::setlocale(LC_ALL, "");
  ASSERT_STREQ(std::localeconv()->decimal_point, ",")
      << "no comma locale in force (LC_NUMERIC " << std::setlocale(LC_NUMERIC, nullptr) << ")";
  ExpectNumberTexts();

  form->ShowStatus = true;
  form->FR = 10.5f;
  form->FX = 0.5f;
  form->FY = -1.25f;
  form->ShowCameraStatus();
  EXPECT_EQ(form->Caption(), "Kamera: R=10.5, Phi=0, Theta=0, X=0.5, Y=-1.25");
  form->FMouseSpeedX = 0.5f;
  form->FMouseSpeedY = -1.5f;
  form->SetSwobodneObrotyWygaszanie(0.3f);
  form->FreeRotationStep(form->FTimer);
  EXPECT_EQ(form->Caption(), "Szybkosc obrotow: Phi=0.469999998807907, Theta=-1.47000002861023");
  form->FTimer->SetEnabled(false);

  // The same texts in the C locale.
  const std::string comma = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ".");
  ExpectNumberTexts();
  std::setlocale(LC_ALL, comma.c_str());
}

}  // namespace
