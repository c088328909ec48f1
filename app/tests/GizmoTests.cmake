# Gizmo drags in the real main window: the factory's table, the gizmos the
# selection command shows, sketch entity grips, the solid position gizmo and
# the ghosts; and the edited sketch's shared drawing state under selection,
# hover, grips and picking.
orvex_test(orvex_gizmo_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchCommandTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/GizmoTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/GizmoFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GripGizmoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SketchEditSharingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolidPositionGizmoTest.cpp
  LIBS OrvexApp Qt5::Test)
