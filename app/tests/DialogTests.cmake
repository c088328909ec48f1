# The parameter dialogs driven by keys and clicks through the dialog runner,
# and the font registry on the system's font files.
orvex_test(orvex_dialog_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/ParameterDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EquationSplineDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchTextDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchArrayDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTranslationsTest.cpp
  LIBS OrvexApp Qt5::Test Freetype::Freetype)
