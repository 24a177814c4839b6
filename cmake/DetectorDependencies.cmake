# Every external library the layers use, found once here.

# A cross build generates code with the host's Qt tools (the sysroot's are
# ARM programs): Qt's package files keep targets that already exist.
if(CMAKE_CROSSCOMPILING AND DETECTOR_HOST_QT_BINDIR)
  foreach(tool moc uic rcc)
    add_executable(Qt5::${tool} IMPORTED GLOBAL)
    set_target_properties(Qt5::${tool} PROPERTIES IMPORTED_LOCATION "${DETECTOR_HOST_QT_BINDIR}/${tool}")
  endforeach()
endif()

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets SerialPort Concurrent Test Svg)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Debian's Qwt ships no CMake config and its .pc file drags in Qt5OpenGL.
find_path(QWT_INCLUDE_DIR qwt_plot.h PATH_SUFFIXES qwt qwt-qt5 REQUIRED)
find_library(QWT_LIBRARY NAMES qwt-qt5 REQUIRED)
if(NOT TARGET Qwt::Qwt)
  add_library(Qwt::Qwt UNKNOWN IMPORTED)
  set_target_properties(Qwt::Qwt PROPERTIES
    IMPORTED_LOCATION "${QWT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QWT_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "Qt5::Widgets;Qt5::Svg")
endif()
