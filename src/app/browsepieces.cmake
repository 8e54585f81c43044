# The browsing widgets of the main window: catalogue tree, folder chooser,
# full-screen view and the texts shown about a thumbnail.
target_sources(vistello_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/thumbinfo.h ${CMAKE_CURRENT_LIST_DIR}/thumbinfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogueview.h ${CMAKE_CURRENT_LIST_DIR}/catalogueview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dlgdir.h ${CMAKE_CURRENT_LIST_DIR}/dlgdir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewscreen.h ${CMAKE_CURRENT_LIST_DIR}/viewscreen.cpp
)
target_link_libraries(vistello_app PUBLIC vistello_browse vistello_platform)
