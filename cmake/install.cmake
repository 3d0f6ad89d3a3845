# Where `make install` and the Debian package put the tool: the usual
# places of GNUInstallDirs under the prefix (PREFIX of `make install`,
# /usr in the package).
#
#   sbin/vx_cli                 the tool (it must run as root)
#   bin/vx_sim                  the lab's tool, for any user
#   share/man/man8/vx_cli.8, share/man/man1/vx_sim.1
#   the bash completion         in bash-completion's own completionsdir
#   share/vx_cli/               the JSON schemas, when there are any
#   lib/systemd/system/         the systemd units of contrib/systemd
#   share/doc/vx-cli/           README, copyright and the documents of docs/
#
# Every destination is relative to the prefix, so that a prefix given at
# install time moves all of them.

# The documents go under the package's name, as Debian expects them.
set(CMAKE_INSTALL_DOCDIR "share/doc/${VX_PACKAGE_NAME}" CACHE PATH "Documentation (DATAROOTDIR/doc/PACKAGE)")
include(GNUInstallDirs)

install(TARGETS vx_cli RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
install(TARGETS vx_sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# bash-completion names its folder in its pkg-config file; it is taken
# relative to bash-completion's own prefix, so that it lands under ours
# (bash-completion also reads the folder under /usr/local/share). Without
# bash-completion the folder is the one it would name.
set(VX_COMPLETIONSDIR "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions")
find_program(VX_PKG_CONFIG pkg-config)
if(VX_PKG_CONFIG)
  execute_process(COMMAND ${VX_PKG_CONFIG} --variable=completionsdir bash-completion
                  OUTPUT_VARIABLE vx_completions OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE vx_no_completions)
  execute_process(COMMAND ${VX_PKG_CONFIG} --variable=prefix bash-completion
                  OUTPUT_VARIABLE vx_completions_prefix OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT vx_no_completions AND vx_completions MATCHES "^${vx_completions_prefix}/(.+)$")
    set(VX_COMPLETIONSDIR "${CMAKE_MATCH_1}")
  endif()
endif()

install(FILES completion/vx_cli DESTINATION ${VX_COMPLETIONSDIR})

# systemd's folder of system units, found as the completion's is: relative
# to systemd's own prefix, else the one it would name. The units name the
# tool without a folder, which systemd looks up in sbin under /usr and
# /usr/local alike, so they hold for any prefix.
set(VX_SYSTEMD_UNITDIR "lib/systemd/system")
if(VX_PKG_CONFIG)
  execute_process(COMMAND ${VX_PKG_CONFIG} --variable=systemdsystemunitdir systemd
                  OUTPUT_VARIABLE vx_units OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE vx_no_units)
  execute_process(COMMAND ${VX_PKG_CONFIG} --variable=prefix systemd
                  OUTPUT_VARIABLE vx_units_prefix OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT vx_no_units AND vx_units MATCHES "^${vx_units_prefix}/(.+)$")
    set(VX_SYSTEMD_UNITDIR "${CMAKE_MATCH_1}")
  endif()
endif()
file(GLOB vx_units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/contrib/systemd/*.service ${CMAKE_SOURCE_DIR}/contrib/systemd/*.timer)
install(FILES ${vx_units} DESTINATION ${VX_SYSTEMD_UNITDIR})

if(EXISTS ${CMAKE_SOURCE_DIR}/schema)
  install(DIRECTORY schema/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vx_cli FILES_MATCHING PATTERN "*.json")
endif()

# A document added later is found by the next build without a new configure.
file(GLOB vx_documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES README.md packaging/copyright ${vx_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages, compressed as Debian keeps them; gzip -9n stores no name
# or time, so the same page always gives the same bytes.
set(vx_pages ${CMAKE_SOURCE_DIR}/docs/man/vx_cli.8 ${CMAKE_SOURCE_DIR}/docs/man/vx_sim.1)
set(vx_compressed_pages)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
foreach(page ${vx_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "gzip -9n -c '${page}' > '${compressed}'"
                     DEPENDS ${page} VERBATIM)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND vx_compressed_pages ${compressed})
endforeach()
add_custom_target(vx_manual ALL DEPENDS ${vx_compressed_pages})
