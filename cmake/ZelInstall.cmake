# What `cmake --install` gives: the library, its header, the tuning document, a CMake package and a pkg-config file.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZelEngine)
set(data_dir ${CMAKE_INSTALL_DATADIR}/zel)

install(TARGETS QZZelEngineHAL EXPORT ZelEngineTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/zel TYPE INCLUDE)
install(FILES data/tuning.xml DESTINATION ${data_dir})

install(EXPORT ZelEngineTargets NAMESPACE Zel:: DESTINATION ${package_dir})
configure_package_config_file(cmake/ZelEngineConfig.cmake.in ZelEngineConfig.cmake INSTALL_DESTINATION ${package_dir}
                              PATH_VARS data_dir)
write_basic_package_version_file(ZelEngineConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZelEngineConfig.cmake ${PROJECT_BINARY_DIR}/ZelEngineConfigVersion.cmake
        DESTINATION ${package_dir})

# Relative to the file itself, so that it holds under any --prefix.
file(RELATIVE_PATH prefix_from_pc ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/zel-engine.pc.in zel-engine.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zel-engine.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
