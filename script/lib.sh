# Shared by script/run, script/test, script/package and bench/run.

# The Debian packages that building and running need: for every build (GL,
# GLU and Mesa's drivers; libpng for PNG files (icons, saved frames); the Xlib, libxcb and xkbcommon
# headers of the portable half and its interposers), and for each backend,
# ORVANE_BACKEND_PACKAGES_NAME (X11: Xft and fontconfig for its message box;
# Qt: qt6-wayland is Qt's platform plugin for a Wayland session; headless:
# EGL and Mesa's EGL, whose surfaceless platform needs no display). The
# README's list is made from these (tests/install/readme_packages_test.sh).
ORVANE_COMMON_PACKAGES=(cmake make g++ pkg-config libgl-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libxcb1-dev
  libxkbcommon-dev libpng-dev)
ORVANE_BACKEND_PACKAGES_X11=(libxft-dev libfontconfig-dev libxcursor-dev libxrandr-dev)
ORVANE_BACKEND_PACKAGES_QT=(qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-wayland libxkbcommon-x11-dev)
ORVANE_BACKEND_PACKAGES_HEADLESS=(libegl-dev libegl-mesa0)
ORVANE_BUILD_PACKAGES=("${ORVANE_COMMON_PACKAGES[@]}" "${ORVANE_BACKEND_PACKAGES_X11[@]}"
  "${ORVANE_BACKEND_PACKAGES_QT[@]}" "${ORVANE_BACKEND_PACKAGES_HEADLESS[@]}")
# build_packages [cmake options...]: the packages a build with those options
# needs, one a line: every build's, and those of each backend that
# -DORVANE_BACKEND_NAME=OFF does not leave out.
build_packages() {
  local list name option off packages
  printf '%s\n' "${ORVANE_COMMON_PACKAGES[@]}"
  for list in $(compgen -v ORVANE_BACKEND_PACKAGES_); do
    name=${list#ORVANE_BACKEND_PACKAGES_} off=false
    for option in "$@"; do
      [[ $option =~ ^-DORVANE_BACKEND_${name}(:BOOL)?=(OFF|0|FALSE|NO)$ ]] && off=true
    done
    unset -n packages
    local -n packages=$list
    $off || printf '%s\n' "${packages[@]}"
  done
}
# The locale sources from which a test generates a decimal-comma locale (pl_PL.UTF-8) of its own.
ORVANE_LOCALE_PACKAGES=(locales)
# What script/test needs beyond the build: the test framework, X servers,
# window managers, X clients and tools, keyboard layouts, valgrind, doxygen
# (which reads the public headers for the reference's test), python3 and
# freeglut3-dev (the bench's smoke test), clang-format (the style check), gdb
# (the backtrace of a program that crashes in a test), i3-wm (a tiling window
# manager), xwayland (weston's X server), lintian (the Debian packages' test),
# abigail-tools (the library's ABI against the last release's), libepoxy-dev
# (examples/shaders, built and run by a test), libxfixes-dev (the tests read
# the pointer's shape back), x11-xserver-utils (xrandr splits a test's screen
# into monitors), and xclip, xsel and xfce4-clipman (the clipboard's peers).
ORVANE_TEST_PACKAGES=(clang-format googletest libgtest-dev libgmock-dev xvfb openbox icewm fluxbox i3-wm xdotool
  x11-utils x11-xserver-utils libx11-dev libxtst-dev libxfixes-dev valgrind x11-apps desktop-file-utils
  x11-xkb-utils xkb-data weston xwayland doxygen python3 freeglut3-dev gdb lintian abigail-tools libepoxy-dev
  xclip xsel xfce4-clipman)
# What script/package needs besides: cpack's DEB generator runs dpkg-shlibdeps
# and file.
ORVANE_PACKAGE_PACKAGES=(dpkg-dev file)
# What bench/run needs beyond the build: the harness (python3), the floor, the
# freeglut peer and the C tools (gcc, XTest, GLX, freeglut) and an X server.
ORVANE_BENCH_PACKAGES=(python3 gcc libxtst-dev libglx-dev freeglut3-dev xvfb)

# Installs the packages that are missing; as another user than root, names
# them and stops.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# configure_and_build BUILD_DIR [cmake options...]; ORVANE_BUILD_JOBS parallel
# jobs (all cores unless set).
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ORVANE_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "${ORVANE_BUILD_JOBS:-$(nproc)}"
}
