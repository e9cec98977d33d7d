# Tries fetch_schemas() on one small file. Run in script mode with WORK_DIR; each case runs in a
# process of its own, since a failure ends it.
cmake_minimum_required(VERSION 3.25)

if(DEFINED url)
  include(${CMAKE_CURRENT_LIST_DIR}/../../bindings/fetch.cmake)
  set(schemas a.xsd)
  set(a.xsd_url file://${WORK_DIR}/${url}/a.xsd)
  string(SHA256 a.xsd_sha256 "right")
  fetch_schemas(folder ${WORK_DIR}/downloads)
  file(READ ${folder}/a.xsd text)
  message("got ${text}")
  return()
endif()

function(expect url folder pattern)
  execute_process(ERROR_VARIABLE output COMMAND ${CMAKE_COMMAND}
    -DWORK_DIR=${WORK_DIR} -Durl=${url} -DONVIF_WSDL_DIR=${folder} -P ${CMAKE_CURRENT_LIST_FILE})
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  if(NOT output MATCHES "${pattern}")
    message(SEND_ERROR "From '${url}' or '${folder}', expected '${pattern}' but got: ${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/good/a.xsd "right")
file(WRITE ${WORK_DIR}/bad/a.xsd "wrong")

expect(none ${WORK_DIR}/good "got right")
expect(good ${WORK_DIR}/bad "a.xsd in .* wrong checksum.*ONVIF_WSDL_DIR")
expect(good ${WORK_DIR}/none "a.xsd is missing.*ONVIF_WSDL_DIR")
expect(none "" "a.xsd could not be downloaded.*ONVIF_WSDL_DIR")
expect(bad "" "a.xsd in .* wrong checksum.*ONVIF_WSDL_DIR")
expect(good "" "got right")
expect(none "" "got right")  # It is downloaded only once.
