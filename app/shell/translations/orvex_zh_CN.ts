<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Orvex</source>
        <translation>关于 Orvex</translation>
    </message>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Copyright (C) The Orvex developers. All rights reserved.</source>
        <translation>版权所有 (C) Orvex 开发者。保留所有权利。</translation>
    </message>
    <message>
        <source>Orvex is a parametric 3-D solid modeller.</source>
        <translation>Orvex 是一款参数化三维实体建模软件。</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law. Copying or distributing it, or any part of it, without permission may lead to civil and criminal penalties.</source>
        <translation>警告：本程序受著作权法保护。未经许可复制或分发本程序或其任何部分，可能导致民事和刑事处罚。</translation>
    </message>
    <message>
        <source>Third-Party Libraries</source>
        <translation>第三方库</translation>
    </message>
</context>
<context>
    <name>CmdActionMgr</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Command execution failed!</source>
        <translation>命令执行失败！</translation>
    </message>
</context>
<context>
    <name>CmdActionRegistry</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Import DXF</source>
        <translation>导入DXF</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>长方体</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱体</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>圆锥体</translation>
    </message>
    <message>
        <source>Torus</source>
        <translation>圆环体</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>圆管</translation>
    </message>
    <message>
        <source>Union</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>相交</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Revolve</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>扫掠</translation>
    </message>
    <message>
        <source>Loft</source>
        <translation>放样</translation>
    </message>
    <message>
        <source>Extrude Cut</source>
        <translation>拉伸切除</translation>
    </message>
    <message>
        <source>Revolve Cut</source>
        <translation>旋转切除</translation>
    </message>
    <message>
        <source>Sweep Cut</source>
        <translation>扫掠切除</translation>
    </message>
    <message>
        <source>Loft Cut</source>
        <translation>放样切除</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>融合</translation>
    </message>
    <message>
        <source>Coincident Datum Plane</source>
        <translation>重合基准面</translation>
    </message>
    <message>
        <source>Parallel Datum Plane</source>
        <translation>平行基准面</translation>
    </message>
    <message>
        <source>Angular Datum Plane</source>
        <translation>成角度基准面</translation>
    </message>
    <message>
        <source>Perpendicular Datum Plane</source>
        <translation>垂直基准面</translation>
    </message>
    <message>
        <source>Through Axis Datum Plane</source>
        <translation>过轴线基准面</translation>
    </message>
    <message>
        <source>Normal To Curve Datum Plane</source>
        <translation>曲线法向基准面</translation>
    </message>
    <message>
        <source>Through 3 Points Datum Plane</source>
        <translation>三点基准面</translation>
    </message>
    <message>
        <source>Tangent Datum Plane</source>
        <translation>相切基准面</translation>
    </message>
    <message>
        <source>Datum Plane Series</source>
        <translation>基准面</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>修剪</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>延伸</translation>
    </message>
    <message>
        <source>Sketch Fillet</source>
        <translation>草图圆角</translation>
    </message>
    <message>
        <source>Sketch Chamfer</source>
        <translation>草图倒角</translation>
    </message>
    <message>
        <source>Sketch Offset</source>
        <translation>草图偏移</translation>
    </message>
    <message>
        <source>Sketch Rect Array</source>
        <translation>矩形阵列</translation>
    </message>
    <message>
        <source>Sketch Polar Array</source>
        <translation>环形阵列</translation>
    </message>
    <message>
        <source>Linear Pattern</source>
        <translation>线性阵列</translation>
    </message>
    <message>
        <source>Circular Pattern</source>
        <translation>圆周阵列</translation>
    </message>
    <message>
        <source>Chamfer</source>
        <translation>倒角</translation>
    </message>
    <message>
        <source>Fillet</source>
        <translation>圆角</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>拔模</translation>
    </message>
    <message>
        <source>Helix</source>
        <translation>螺旋线</translation>
    </message>
    <message>
        <source>New Sketch</source>
        <translation>新建草图</translation>
    </message>
    <message>
        <source>Edit Sketch</source>
        <translation>编辑草图</translation>
    </message>
    <message>
        <source>End Sketch</source>
        <translation>完成草图</translation>
    </message>
    <message>
        <source>Cancel Sketch</source>
        <translation>取消草图</translation>
    </message>
    <message>
        <source>Relocate Sketch CSYS</source>
        <translation>重定位草图坐标系</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Line Tangent</source>
        <translation>切线</translation>
    </message>
    <message>
        <source>Center Line</source>
        <translation>中心线</translation>
    </message>
    <message>
        <source>Line Series</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>CenterRectangle</source>
        <translation>中心矩形</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>Circle by 3 Points</source>
        <translation>三点圆</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>圆弧</translation>
    </message>
    <message>
        <source>Arc by 3 Points</source>
        <translation>三点圆弧</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Ellipse Arc</source>
        <translation>椭圆弧</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>样条曲线</translation>
    </message>
    <message>
        <source>Style Spline</source>
        <translation>样式样条曲线</translation>
    </message>
    <message>
        <source>Equation Driven Spline</source>
        <translation>方程式驱动的样条曲线</translation>
    </message>
    <message>
        <source>Spline Series</source>
        <translation>样条曲线</translation>
    </message>
    <message>
        <source>Sketch Text</source>
        <translation>草图文字</translation>
    </message>
    <message>
        <source>Fit View</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>IsometricView View</source>
        <translation>等轴测视图</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前视图</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>后视图</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>俯视图</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>仰视图</translation>
    </message>
    <message>
        <source>Orient to Sketch</source>
        <translation>正视草图</translation>
    </message>
    <message>
        <source>View Normal To</source>
        <translation>正视于</translation>
    </message>
    <message>
        <source>Ortho</source>
        <translation>正交投影</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>透视投影</translation>
    </message>
    <message>
        <source>Measure Distance</source>
        <translation>测量距离</translation>
    </message>
    <message>
        <source>Help Documentation</source>
        <translation>帮助文档</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>ErrorCodeTranslation</name>
    <message>
        <source>ErrorCode: </source>
        <translation>错误码：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>xj3dApp</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Modeling</source>
        <translation>建模</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>草图</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Primitive</source>
        <translation>基本体</translation>
    </message>
    <message>
        <source>Boolean</source>
        <translation>布尔运算</translation>
    </message>
    <message>
        <source>SketchEnvironment</source>
        <translation>草图环境</translation>
    </message>
    <message>
        <source>Utility</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>FeatureTree</source>
        <translation>特征树</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>属性</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Cannot open file!</source>
        <translation>无法打开文件！</translation>
    </message>
    <message>
        <source>Invalid file!</source>
        <translation>无效的文件！</translation>
    </message>
    <message>
        <source>The file cannot be opened because it was created with a newer version of Orvex.</source>
        <translation>该文件由更高版本的 Orvex 创建，无法打开。</translation>
    </message>
    <message>
        <source>Open file error!</source>
        <translation>打开文件出错！</translation>
    </message>
    <message>
        <source>No sketches available. Please create a sketch using the sketch command first.</source>
        <translation>没有可用的草图。请先使用草图命令创建草图。</translation>
    </message>
    <message>
        <source>Please enter a number that is greater than or equal to </source>
        <translation>请输入一个大于或等于</translation>
    </message>
    <message>
        <source> and less than or equal to </source>
        <translation>且小于或等于</translation>
    </message>
    <message>
        <source>.</source>
        <translation>的数值。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please input number.</source>
        <translation>请输入数字。</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Orvex could not start: the application framework failed to initialise.</source>
        <translation>Orvex 无法启动：应用程序框架初始化失败。</translation>
    </message>
</context>
</TS>
