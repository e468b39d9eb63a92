# What `cmake --install` puts where, and the Debian package built from it
# (scripts/package runs cpack on the build tree: nothing is compiled again).
#
#   bin/pelora, bin/pelora-cli, bin/pelora-gallery
#   share/pelora/                      the shipped resources (skins, report
#                                      templates, template workbooks, help)
#   share/applications/, share/metainfo/, share/icons/hicolor/
#   share/man/man1/*.1.gz              compressed by the build
#   share/doc/pelora/copyright, changelog.gz
#
# The programs find share/pelora beside their own bin/, so the installed,
# extracted or moved tree works alike.

include(GNUInstallDirs)

set(PELORA_APP_ID org.pelora.Pelora)
set(_pk ${CMAKE_SOURCE_DIR}/packaging)
set(_gen ${CMAKE_BINARY_DIR}/packaging)

# Plain 0755/0644, whatever the umask of the machine that builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_file_perms OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(TARGETS pelora pelora-cli pelora-gallery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pelora
        FILE_PERMISSIONS ${_file_perms})

install(FILES ${_pk}/${PELORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        PERMISSIONS ${_file_perms})
# The release in the metadata is this build's version.
configure_file(${_pk}/${PELORA_APP_ID}.metainfo.xml.in ${_gen}/${PELORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_gen}/${PELORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        PERMISSIONS ${_file_perms})
foreach(_size 16 24 32 48 64 128 256)
  install(FILES ${_pk}/icons/${PELORA_APP_ID}-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME ${PELORA_APP_ID}.png PERMISSIONS ${_file_perms})
endforeach()
install(FILES ${_pk}/icons/${PELORA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        PERMISSIONS ${_file_perms})

# Manual pages and the change log, compressed as Debian wants them: gzip -9n,
# no name or time stamp inside, so the same sources give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(_gz_files "")
function(pelora_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_gen}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(_gz_files ${_gz_files} ${output} PARENT_SCOPE)
endfunction()
foreach(_page pelora pelora-cli pelora-gallery)
  # The version in each page's header comes from project().
  configure_file(${_pk}/man/${_page}.1.in ${_gen}/${_page}.1 @ONLY)
  pelora_gzip(${_gen}/${_page}.1 ${_gen}/${_page}.1.gz)
  install(FILES ${_gen}/${_page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${_file_perms})
endforeach()
configure_file(${_pk}/changelog.in ${_gen}/changelog @ONLY)
pelora_gzip(${_gen}/changelog ${_gen}/changelog.gz)
add_custom_target(pelora_package_files ALL DEPENDS ${_gz_files})
install(FILES ${_gen}/changelog.gz ${_pk}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelora
        PERMISSIONS ${_file_perms})

# The Debian package. CPack's DEB generator packs what the rules above
# install from this very build tree; dpkg-shlibdeps computes Depends from the
# programs' shared libraries.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT _deb_arch)
  set(_deb_arch amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelora")
set(CPACK_PACKAGE_CONTACT "Pelora maintainers <pelora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchase, sales and stock books for a small business")
# The long description; CPack puts the summary above it as the synopsis and
# indents each line (an empty line becomes the paragraph mark).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Pelora keeps the purchase, sales and stock books of a small trading or
manufacturing business: goods and partners, stock documents that are
entered, saved pending and posted, a stock ledger with moving-average
cost, receivables and payables, queries, statistics, printed forms,
spreadsheet import and export, operators with role permissions, account
sets, backup and year-end closing.

The desktop program has a Chinese user interface; pelora-cli is a
command-line companion for scripted work.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_deb_arch})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt plug-ins the programs load at run time, which no linker sees.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, libqt6sql6-psql")
set(CPACK_DEBIAN_FILE_NAME "pelora_${PROJECT_VERSION}_${_deb_arch}.deb")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
