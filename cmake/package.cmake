# The zip a user installs: the stripped plugin, its readme page and the pictures it shows,
# sample lists, the list checker and a readme.txt. Its version, ZONARO_VERSION, is read by the top CMakeLists.txt.

# zonaro_page_pictures(OUT): the pictures the readme page shows (its <img> in screenshots/),
# which go beside it in the build tree and in the zip. The page's edits configure again.
function(zonaro_page_pictures out)
  set(page ${CMAKE_SOURCE_DIR}/docs/Zonaro.html)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  file(READ ${page} text)
  string(REGEX MATCHALL "<img src=\"screenshots/[^\"]+\"" images "${text}")
  set(pictures)
  foreach(image ${images})
    string(REGEX REPLACE "^<img src=\"(.*)\"$" "${CMAKE_SOURCE_DIR}/docs/\\1" picture "${image}")
    list(APPEND pictures ${picture})
  endforeach()
  list(REMOVE_DUPLICATES pictures)
  set(${out} ${pictures} PARENT_SCOPE)
endfunction()

# zonaro_package(ARCH): one build tree makes one zip, zonaro-VERSION-ARCH.zip in its top folder,
# holding a folder zonaro/. Another architecture's preset calls it with its own name.
function(zonaro_package arch)
  set(ZONARO_PACKAGE_ARCH ${arch})
  configure_file(${CMAKE_SOURCE_DIR}/docs/package/readme.txt.in
                 ${CMAKE_BINARY_DIR}/package/readme.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS zonaro zonaro-fetch RUNTIME DESTINATION zonaro)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/Zonaro.html ${CMAKE_SOURCE_DIR}/docs/sample/zonaro.ini
                ${CMAKE_BINARY_DIR}/package/readme.txt
          DESTINATION zonaro)
  zonaro_page_pictures(pictures)
  install(FILES ${pictures} DESTINATION zonaro/screenshots)
  # Beside the plugin, online.ini is the downloaded copy, used however old: the sample for a
  # team's server stays out of the plugin's folder.
  # With it the template of the settings a team's clocks start with: online mode, the URL
  # and the refresh, copied beside zonaro.dll on every machine before its first start.
  install(FILES ${CMAKE_SOURCE_DIR}/docs/sample/online.ini ${CMAKE_SOURCE_DIR}/docs/sample/zonaro.rc
          DESTINATION zonaro/server)
  # The checker beside the sample, for the admin who publishes a list from Windows.
  install(TARGETS zonaro-cli RUNTIME DESTINATION zonaro/server)
  set(CPACK_GENERATOR ZIP PARENT_SCOPE)
  set(CPACK_PACKAGE_NAME zonaro PARENT_SCOPE)
  set(CPACK_PACKAGE_VERSION ${ZONARO_VERSION} PARENT_SCOPE)
  set(CPACK_PACKAGE_FILE_NAME zonaro-${ZONARO_VERSION}-${arch} PARENT_SCOPE)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF PARENT_SCOPE)
  # The build keeps its debug information for the tests; the shipped copy has none.
  set(CPACK_STRIP_FILES ON PARENT_SCOPE)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR} PARENT_SCOPE)
endfunction()

# Packs into a fresh folder and checks the zip's files, the stripped DLL's exports and version,
# the sample lists' times against Python's zoneinfo, the settings template by a first start
# in Quarn.exe against nginx, and every command the page and readme.txt show, run in the
# unpacked folder; prints the DLL's size and the zone table's part of it (ctest -V), which
# must be what the README or DEVELOPING.md says.
function(zonaro_add_package_test arch)
  add_test(NAME package_${arch}_zip
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-nginx.sh ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/package/check_zip.py
      --cpack ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
      --objdump ${CMAKE_OBJDUMP} --version ${ZONARO_VERSION} --arch ${arch}
      --built-dll $<TARGET_FILE:zonaro> --built-cli $<TARGET_FILE:zonaro-cli>
      --page ${CMAKE_SOURCE_DIR}/docs/Zonaro.html --emulator ${CMAKE_CROSSCOMPILING_EMULATOR} --quarn $<TARGET_FILE:Quarn>
      --table-object "$<FILTER:$<TARGET_OBJECTS:zonaro_portable>,INCLUDE,tz_table_data>"
      --docs ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/DEVELOPING.md)
  set_tests_properties(package_${arch}_zip PROPERTIES TIMEOUT 240 LABELS "wine;package")
endfunction()
