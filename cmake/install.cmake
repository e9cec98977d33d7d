include(CMakePackageConfigHelpers)

install(TARGETS onvifclient EXPORT OnvifClient)
install(DIRECTORY include/onvifclient TYPE INCLUDE)
install(FILES ${generated_dir}/onvifclient/soapStub.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/onvifclient)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OnvifClient)
install(EXPORT OnvifClient
  NAMESPACE OnvifClient::
  FILE OnvifClientConfig.cmake
  DESTINATION ${package_dir})
write_basic_package_version_file(OnvifClientConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OnvifClientConfigVersion.cmake DESTINATION ${package_dir})

# The pkg-config file names its folders relative to itself, so the prefix may be chosen late.
file(RELATIVE_PATH libdir_to_includedir
  ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
list(JOIN gsoap_flags " " gsoap_cflags)
configure_file(cmake/onvifclient.pc.in onvifclient.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/onvifclient.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
