# What `cmake --install` puts in place: the two programs, the application
# entry of the desktop's menus and the program's icon. The window's English
# translation is compiled into the program's resources (:/i18n) and Qt's own
# French texts come from the system's Qt translations, so the tree holds no
# translation file of its own.
#
# The installed entry has the name the window gives itself
# (QApplication::desktopFileName "vistello-folder"), so that the desktop
# matches the window to it. The folder verb the user turns on in the program
# writes an entry of the same name into the user's own applications folder:
# it overrides this one (adding the folders to what it opens) rather than
# showing the program twice in the menus, and removing it brings this one back.

install(TARGETS vistello-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(VISTELLO_APPS)
    install(TARGETS vistello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    set(VISTELLO_INSTALLED_EXECUTABLE ${CMAKE_INSTALL_FULL_BINDIR}/vistello)
    configure_file(${PROJECT_SOURCE_DIR}/resources/vistello-folder.desktop.in
                   ${PROJECT_BINARY_DIR}/vistello-folder.desktop @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/vistello-folder.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The editor alone (vistello --editor FILE), named as its window names itself.
    configure_file(${PROJECT_SOURCE_DIR}/resources/vistello-editor.desktop.in
                   ${PROJECT_BINARY_DIR}/vistello-editor.desktop @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/vistello-editor.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${VISTELLO_ICON_FILE}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
