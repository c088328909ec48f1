<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CmdActionRegistry</name>
    <message>
        <source>Import</source>
        <translation>Import(Solid)</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Trim sketch entities.</translation>
    </message>
</context>
<context>
    <name>FeatureTreeWidget</name>
    <message>
        <source>XOY</source>
        <translation>TOP</translation>
    </message>
    <message>
        <source>XOZ</source>
        <translation>FRONT</translation>
    </message>
    <message>
        <source>YOZ</source>
        <translation>RIGHT</translation>
    </message>
</context>
<context>
    <name>FileCmds</name>
    <message>
        <source>Import file</source>
        <translation>Import file (solid)</translation>
    </message>
    <message>
        <source>Import file failed!</source>
        <translation>Import file (solid) failed!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>xj3dApp</source>
        <translation>Orvex</translation>
    </message>
</context>
<context>
    <name>ParamNamesTranslation</name>
    <message>
        <source>Box Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Box Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Box Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Cone Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Cone Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Cylinder Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Cylinder Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Extrusion Depth</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>Extrusion Start Offset</source>
        <translation>Start Offset</translation>
    </message>
    <message>
        <source>Sphere Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Torus Major Radius</source>
        <translation>Major Radius</translation>
    </message>
    <message>
        <source>Torus Minor Radius</source>
        <translation>Minor Radius</translation>
    </message>
    <message>
        <source>Tube Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Tube Inner Radius</source>
        <translation>Inner Radius</translation>
    </message>
    <message>
        <source>Tube Outer Radius</source>
        <translation>Outer Radius</translation>
    </message>
</context>
<context>
    <name>PropertyEditorWidget</name>
    <message>
        <source>Position </source>
        <translation>Position </translation>
    </message>
    <message>
        <source>Rotation </source>
        <translation>Rotation </translation>
    </message>
</context>
</TS>
