# `make deb`: a Debian package of the install rules, made by CPack.
#
# Name vx-cli (a package name holds no underscore), the tool's own version,
# the architecture dpkg reports, Depends computed by dpkg-shlibdeps from what
# the two executables link, binaries stripped. The tools need no maintainer
# scripts: nothing is created, started or registered at install time.

# Debian keeps a changelog beside the copyright file; a native package's is
# changelog.gz, written here with the package's version.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND sh -c "gzip -9n -c changelog > changelog.gz"
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(vx_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${VX_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vx_cli developers <vx-cli@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect and configure hardware RAID controllers")
# The synopsis line comes from the summary; this is the extended text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vx_cli shows and configures a family of hardware RAID controllers:
controllers, units, drive ports and drives, phys, the battery backup unit
and enclosures; it creates and deletes units, runs rebuilds, verifies and
migrations, keeps task schedules, lists events and updates firmware.
.
vx_sim manages the lab, a set of simulated controllers that vx_cli talks to
where no controller driver exists, for learning the tool and testing
scripts.")
include(CPack)
