#pragma once
// Installs the program's built-in resources (string tables and dialog templates in both
// languages, images) into the platform's resource tables. Called once by the program and by
// the test main.

void RegisterProgramResources();

// Bitmaps: the letters that mark a polygon's first and second vertex, 7 x 9 pixels.
constexpr unsigned IDB_MARKER_A = 294;
constexpr unsigned IDB_MARKER_B = 295;
constexpr int kMarkerWidth = 7;
constexpr int kMarkerHeight = 9;

// The bitmaps alone (part of RegisterProgramResources).
void RegisterProgramBitmaps();

// The fill patterns of new drawings and the palettes' image strips (part of
// RegisterProgramResources).
void RegisterApplicationBitmaps();

// The cursors of a handle drag (part of RegisterProgramResources).
void RegisterProgramCursors();

// The dialog templates alone (part of RegisterProgramResources).
void RegisterProgramDialogs();

// The main frame's menus, accelerators and icons (part of RegisterProgramResources).
void RegisterProgramMenus();

// The icons of the drawing set-up dialogs (part of RegisterProgramResources).
void RegisterDocumentIcons();

// The icons and pictures of the attribute editors (part of RegisterProgramResources).
void RegisterEditorImages();

// The images of the main window's own controls (part of RegisterProgramResources).
void RegisterMainWindowBitmaps();

// The ribbon's item images and icons (part of RegisterProgramResources).
void RegisterRibbonImages();

// The tool palette's image strips and flyout mark (part of RegisterProgramResources).
void RegisterToolPaletteBitmaps();

// The Properties panel's and the opacity pop-up's templates and pictures (part of
// RegisterProgramResources).
void RegisterPropertiesPanelResources();

// The pictures of the editing commands' dialogs (part of RegisterProgramResources).
void RegisterEditDialogBitmaps();

// The report windows' grid pattern, glyphs and column-resize cursor (part of
// RegisterProgramResources).
void RegisterReportWindowImages();

// The library palette's footer template, menu and pictures (part of RegisterProgramResources).
void RegisterLibraryPaletteResources();
