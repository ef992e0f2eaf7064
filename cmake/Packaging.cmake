# cmake/Packaging.cmake: the manual page, the package documents and the Debian package.
#
# Included from the top-level CMakeLists.txt after GNUInstallDirs and the install rule of the
# program. `cmake --install` puts bin/skrib, share/man/man1/skrib.1.gz and, in share/doc/skrib,
# the copyright file and changelog.Debian.gz under the prefix; `cpack -G DEB` in the build
# directory turns the same install tree into skrib_<version>-<release>_<arch>.deb with /usr as
# its prefix. The sources of the two documents are in packaging/.

# Manual pages and changelogs go out compressed, as Debian keeps them: gzip -9, without the name
# and the time stamp of the source file, so that two builds give the same bytes. Without gzip a
# file is installed as it stands (man reads either form; a package built so is not Debian's).
find_program(SKRIB_GZIP gzip)
mark_as_advanced(SKRIB_GZIP)
function(skrib_install_gzipped source name destination)
    if(NOT SKRIB_GZIP)
        install(FILES ${source} DESTINATION ${destination} RENAME ${name})
        return()
    endif()
    set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${gzipped}
        COMMAND ${SKRIB_GZIP} -9 -n -c ${source} > ${gzipped}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
    add_custom_target(skrib_gzip_${name} ALL DEPENDS ${gzipped})
    install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

skrib_install_gzipped(${CMAKE_CURRENT_SOURCE_DIR}/skrib.1 skrib.1 ${CMAKE_INSTALL_MANDIR}/man1)

# The licence in Debian's machine-readable copyright format, and the changelog of the package.
# The top entry of the changelog names the version that CPack writes into the package: a new
# version needs a new entry, and .ci/package.sh fails while the two differ.
set(SKRIB_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
install(FILES ${SKRIB_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
skrib_install_gzipped(${SKRIB_PACKAGING_DIR}/changelog changelog.Debian ${CMAKE_INSTALL_DOCDIR})

# A stripped program also loses the compilers' signatures in .comment, as dh_strip does for
# Debian's own packages. This rule comes after the program's own, so the strip has run.
if(CMAKE_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skrib\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "skrib")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first Debian revision of each version: the package's own changelog.Debian.gz then stands
# beside the program's version, as in any package that is not Debian-native.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# example.org is reserved for examples (RFC 2606) and owned by no one, so no stranger receives
# mail meant for the project; replace it once the project has a domain of its own. The same
# address signs the entries of packaging/changelog.
set(SKRIB_MAINTAINER "skrib developers <skrib@example.org>")
set(CPACK_PACKAGE_CONTACT ${SKRIB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SKRIB_MAINTAINER})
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
