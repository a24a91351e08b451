# Support code shared by the shipped daemons (uhid file, signals, pid files, log lines).
# Included by each component that needs it; defined once.
if(NOT TARGET kb_component_support)
    add_library(kb_component_support STATIC
        ${CMAKE_CURRENT_LIST_DIR}/CommonOptions.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DaemonLog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LogindSeat.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LogThrottle.cpp
        ${CMAKE_CURRENT_LIST_DIR}/OwnerOnlyFolder.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PeerPolicy.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PidFile.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SeatChoice.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SignalFd.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UhidDeviceFile.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UnixListener.cpp)
    target_include_directories(kb_component_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(kb_component_support PUBLIC kb_platform PkgConfig::SYSTEMD)
endif()
