#pragma once

#include <QIcon>

namespace tavlo {

// Makes the files built into the program (the help pages, the program's picture)
// reachable under ":/". The library that holds them is static, so a program that
// links it must call this once before it uses them; later calls do nothing.
void registerResources();

// The program's picture: the window icon and the welcome dialog's picture. Drawn by
// the program when the bundled drawing cannot be read (no SVG support installed).
QIcon programIcon();

// The commands that show a picture on the toolbar.
enum class ToolIcon { New, Open, Save, Undo, Redo, Summary, Help };

// The picture of a toolbar command: the desktop's icon theme's when it has one
// under the freedesktop name, else one drawn by the program, sharp at 16, 24 and
// 32 pixels.
QIcon toolIcon(ToolIcon which);
// Only the program's own drawing, whatever the desktop's theme offers.
QIcon drawnToolIcon(ToolIcon which);

} // namespace tavlo
