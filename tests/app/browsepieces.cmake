# Tests of the browsing widgets; the widget tests run offscreen.
vistello_add_test(tst_app_thumbinfo SOURCES tst_thumbinfo.cpp LIBS vistello_app)
vistello_add_test(tst_app_catalogueview SOURCES tst_catalogueview.cpp LIBS vistello_app vistello_platform_fake)
vistello_add_test(tst_app_dlgdir SOURCES tst_dlgdir.cpp LIBS vistello_app vistello_platform_fake)
vistello_add_test(tst_app_viewscreen SOURCES tst_viewscreen.cpp LIBS vistello_app)
