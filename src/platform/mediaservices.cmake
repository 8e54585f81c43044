# The sound services of the multimedia viewer, apart from the rest of the
# platform layer so that only the programs that play sound link ALSA and
# libcdio: the mixer (ALSA's simple mixer) and audio CDs (libcdio, GPL-3+).
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET GLOBAL alsa)
pkg_check_modules(CDIO REQUIRED IMPORTED_TARGET GLOBAL libcdio libcdio_cdda libcdio_paranoia)

vistello_add_module(platform_media
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/mixer.h ${CMAKE_CURRENT_LIST_DIR}/mixer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/audiocd.h
        ${CMAKE_CURRENT_LIST_DIR}/linux/alsamixer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/cdioaudiocd.cpp
    PUBLIC_LIBS Qt6::Core
    PRIVATE_LIBS PkgConfig::ALSA PkgConfig::CDIO
)

vistello_add_module(platform_media_fake
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fake/fakemixer.h ${CMAKE_CURRENT_LIST_DIR}/fake/fakemixer.cpp
    PUBLIC_LIBS vistello_platform_media
)
