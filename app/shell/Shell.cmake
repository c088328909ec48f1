# Application shell: entry helpers, application object, main window, command
# actions, About box, icons and translation catalogues.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/AboutDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationBase.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CmdActionMgr.h
  ${CMAKE_CURRENT_LIST_DIR}/CmdActionMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CmdActionRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/CmdActionRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandKeyRouter.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandKeyRouter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExecuteCommandEvent.h
  ${CMAKE_CURRENT_LIST_DIR}/ExecuteCommandEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainLayoutWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainLayoutWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowToolBars.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowToolBars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeReadWait.h
  ${CMAKE_CURRENT_LIST_DIR}/ShapeReadWait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xj3dQApplication.h
  ${CMAKE_CURRENT_LIST_DIR}/xj3dQApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorCodeTranslation.h
  ${CMAKE_CURRENT_LIST_DIR}/ErrorCodeTranslation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParamNamesTranslation.h
  ${CMAKE_CURRENT_LIST_DIR}/ParamNamesTranslation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureTreeHooks.h
  ${CMAKE_CURRENT_LIST_DIR}/FeatureTreeHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureTreeWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/FeatureTreeWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyEdits.h
  ${CMAKE_CURRENT_LIST_DIR}/PropertyEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyEditorWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/PropertyEditorWidget.cpp
)
# Expressions typed into the property editor's fields.
target_link_libraries(OrvexApp PUBLIC muparser::muparser)

# The catalogues are compiled from the Linguist sources at build time and
# stored without a suffix under ":/translator/".
qt5_add_translation(ORVEX_QM_FILES
  ${CMAKE_CURRENT_LIST_DIR}/translations/orvex_en_US.ts
  ${CMAKE_CURRENT_LIST_DIR}/translations/orvex_zh_CN.ts)
set(ORVEX_QM_EN_US ${CMAKE_CURRENT_BINARY_DIR}/orvex_en_US.qm)
set(ORVEX_QM_ZH_CN ${CMAKE_CURRENT_BINARY_DIR}/orvex_zh_CN.qm)
configure_file(${CMAKE_CURRENT_LIST_DIR}/translations/OrvexTranslations.qrc.in
               ${CMAKE_CURRENT_BINARY_DIR}/OrvexTranslations.qrc @ONLY)
qt5_add_resources(ORVEX_SHELL_RESOURCES
  ${CMAKE_CURRENT_LIST_DIR}/resources/OrvexImages.qrc
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexTranslations.qrc)
target_sources(OrvexApp PRIVATE ${ORVEX_QM_FILES} ${ORVEX_SHELL_RESOURCES})
set_source_files_properties(${ORVEX_SHELL_RESOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
