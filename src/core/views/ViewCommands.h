#pragma once

#include <string_view>

namespace tavlo {

// The commands a view answers, from the Edit menu, the keys of its panes and their
// context menus.
enum class ViewCommand {
    ShowInformation,
    Find,
    FindNext,
    FindPrevious,
    Toggle,
    DeselectAll,
    Insert,
    Append,
    AppendAll,
    Rectify,
    Evolve,
    Destroy,
    Hide,
    CopyConcept,
    PasteConcept,
    CopyView,
    CleanView,
    // The spoken panes' own commands.
    HowOld,
    ExchangeUp,
    ExchangeDown,
    Wider,
    Narrower,
    PixelWider,
    PixelNarrower,
    Refresh,
    // The table panes' own commands.
    TotalColumn,
    ExchangeLeft,
    ExchangeRight,
    GroupTable,
    // The card pane's own commands.
    UndoLayout,
    RedoLayout,
    ToggleBox,
    ModifyText,
    Borders,
    PrintOptions,
    PixelUp,
    PixelDown,
    PixelLeft,
    PixelRight,
};

// Where the keyboard focus is when a command is asked for: the rules of some
// commands depend on it.
enum class FocusPane { Elsewhere, SpokenHeader, SpokenBody, TableHeader, TableBody, CardPane };

// A command's menu caption ("&" before the access key, a tab before the keys).
struct ViewCommandCaption {
    ViewCommand command;
    std::string_view caption;
};

// The view's commands of the Edit menu, in menu order.
inline constexpr ViewCommandCaption kEditMenuCommands[] = {
    {ViewCommand::ShowInformation, "Show infor&mation...\tCtrl+A"},
    {ViewCommand::Find, "&Find...\tAlt+F"},
    {ViewCommand::FindNext, "Find ne&xt\tCtrl+F"},
    {ViewCommand::FindPrevious, "Find pre&vious\tCtrl+Shift+F"},
    {ViewCommand::Toggle, "&Toggle\tSpace"},
    {ViewCommand::DeselectAll, "Deselect a&ll"},
    {ViewCommand::Insert, "&Insert\tIns"},
    {ViewCommand::Append, "Appe&nd\tCtrl+Shift+Ins"},
    {ViewCommand::AppendAll, "Append &all\tCtrl+Ins, Shift+Ins"},
    {ViewCommand::Rectify, "&Rectify\tReturn"},
    {ViewCommand::Evolve, "&Evolve\tCtrl+Return"},
    {ViewCommand::Destroy, "&Destroy...\tDel"},
    {ViewCommand::Hide, "&Hide\tCtrl+Del"},
    {ViewCommand::CopyConcept, "&Copy concept\tCtrl+C, Ctrl+Shift+C"},
    {ViewCommand::PasteConcept, "&Paste concept\tCtrl+V, Ctrl+Shift+V"},
    {ViewCommand::CopyView, "Cop&y view"},
    {ViewCommand::CleanView, "C&lean view\tCtrl+L"},
};

// The context menu of the spoken body; the header bar's holds the width commands.
inline constexpr ViewCommandCaption kSpokenBodyMenuCommands[] = {
    {ViewCommand::HowOld, "&How old"},
    {ViewCommand::ExchangeUp, "Exchange &up\tShift+Up"},
    {ViewCommand::ExchangeDown, "Exchange &down\tShift+Down"},
    {ViewCommand::Wider, "&Wider\tCtrl+Shift+Right"},
    {ViewCommand::Narrower, "&Narrower\tCtrl+Shift+Left"},
    {ViewCommand::PixelWider, "P&ixel wider\tCtrl+Right"},
    {ViewCommand::PixelNarrower, "Pix&el narrower\tCtrl+Left"},
    {ViewCommand::Refresh, "Refre&sh\tCtrl+H"},
};

// The context menu of the table body; the header strip's holds the same.
inline constexpr ViewCommandCaption kTableMenuCommands[] = {
    {ViewCommand::TotalColumn, "&Total column\t+"},
    {ViewCommand::ExchangeUp, "Exchange &up\tShift+Up"},
    {ViewCommand::ExchangeDown, "Exchange &down\tShift+Down"},
    {ViewCommand::ExchangeLeft, "Exchange le&ft\tShift+Left"},
    {ViewCommand::ExchangeRight, "Exchange ri&ght\tShift+Right"},
    {ViewCommand::Wider, "&Wider\tCtrl+Shift+Right"},
    {ViewCommand::Narrower, "&Narrower\tCtrl+Shift+Left"},
    {ViewCommand::PixelWider, "P&ixel wider\tCtrl+Right"},
    {ViewCommand::PixelNarrower, "Pix&el narrower\tCtrl+Left"},
    {ViewCommand::Refresh, "Refre&sh\tCtrl+H"},
    {ViewCommand::GroupTable, "&Group table\tCtrl+T"},
};

// The context menu of the card pane. Borders reads "Show &borders" or "Hide &borders"
// as the borders are; the caption here is the one of borders shown.
inline constexpr ViewCommandCaption kCardMenuCommands[] = {
    {ViewCommand::UndoLayout, "Und&o layout\tAlt+Z"},
    {ViewCommand::RedoLayout, "&Redo layout\tAlt+Y"},
    {ViewCommand::ToggleBox, "&Toggle\tPeriod"},
    {ViewCommand::ModifyText, "&Modify text...\tReturn"},
    {ViewCommand::Borders, "Hide &borders"},
    {ViewCommand::PrintOptions, "&Print options..."},
    {ViewCommand::PixelUp, "Pixel &up\tShift+Up"},
    {ViewCommand::PixelDown, "Pixel &down\tShift+Down"},
    {ViewCommand::PixelLeft, "Pixel le&ft\tShift+Left"},
    {ViewCommand::PixelRight, "Pixel ri&ght\tShift+Right"},
    {ViewCommand::Wider, "&Wider\tCtrl+Shift+Right"},
    {ViewCommand::Narrower, "&Narrower\tCtrl+Shift+Left"},
    {ViewCommand::PixelWider, "P&ixel wider\tCtrl+Right"},
    {ViewCommand::PixelNarrower, "Pix&el narrower\tCtrl+Left"},
    {ViewCommand::Refresh, "Refre&sh\tCtrl+H"},
    {ViewCommand::GroupTable, "&Group table\tCtrl+T"},
};

} // namespace tavlo
