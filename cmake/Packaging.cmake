# cmake/Packaging.cmake: the manual page and the Debian package.
#
# Included from the top-level CMakeLists.txt after GNUInstallDirs and the install rule of the
# program. `cmake --install` puts bin/skrib and share/man/man1/skrib.1.gz under the prefix;
# `cpack -G DEB` in the build directory turns the same install tree into skrib_<version>_<arch>.deb
# with /usr as its prefix.

# The manual page goes out compressed, as Debian keeps them: gzip -9, without the name and the
# time stamp of the source file, so that two builds give the same bytes. Without gzip it is
# installed as it stands; man reads either form.
set(SKRIB_MANPAGE ${CMAKE_CURRENT_SOURCE_DIR}/skrib.1)
find_program(SKRIB_GZIP gzip)
mark_as_advanced(SKRIB_GZIP)
if(SKRIB_GZIP)
    set(SKRIB_MANPAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/skrib.1.gz)
    add_custom_command(
        OUTPUT ${SKRIB_MANPAGE_GZ}
        COMMAND ${SKRIB_GZIP} -9 -n -c ${SKRIB_MANPAGE} > ${SKRIB_MANPAGE_GZ}
        DEPENDS ${SKRIB_MANPAGE}
        COMMENT "Compressing the manual page"
        VERBATIM)
    add_custom_target(skrib_manpage ALL DEPENDS ${SKRIB_MANPAGE_GZ})
    install(FILES ${SKRIB_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    install(FILES ${SKRIB_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "skrib")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "skrib developers <skrib@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "skrib developers <skrib@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert texts between PC encodings and BK computer formats")
# The summary above is the first line of the Debian description; this is the rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"skrib converts plain-text files between the text formats of a PC and those of
the BK home computer. It reads and writes text in UTF-16LE, UTF-8, CP1251,
CP866 and the BK computer's own 8-bit character set, recognises the encoding
of a PC text by its byte-order mark or by Russian letter statistics, and
reads and writes files of the BK text editors Edasp and Vortex as well as
BASIC ASC file sets (a header file with numbered 256-byte chunk files).
Files are named on the command line, wildcard masks included; each one is
converted into a new file beside it.")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# The run-time dependencies are those of the binary as dpkg-shlibdeps reads them (libc6,
# libgcc-s1, libstdc++6 with their lowest versions); without dpkg-dev the same list is named
# here. glibc's own iconv modules, part of libc6, serve the code pages 866 and 1251.
find_program(SKRIB_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(SKRIB_DPKG_SHLIBDEPS)
if(SKRIB_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5.2)")
endif()

include(CPack)
