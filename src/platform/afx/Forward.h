/*
 * Names classes and structs without defining them, so a header can hold pointers or references to
 * them without including their headers. Code that calls a member, derives from one of these types
 * or needs its size still has to include the defining header.
 */
#pragma once
// The class library's classes, for headers that only point at them or pass them by reference.

class CCmdTarget;
class CCmdUI;
class CCommandLineInfo;
struct CCreateContext;
class CRecentFileList;
class CWinApp;

class CWnd;
class CControlBar;
class CFrameWnd;
class CMDIChildWnd;
class CMDIFrameWnd;
class CMiniFrameWnd;
class CScrollBar;
class CStatusBar;
class CScrollView;
class CView;
class CPreviewView;
struct CPrintPreviewState;

class CDocument;
class CDocTemplate;
class CMultiDocTemplate;
class CSingleDocTemplate;

class CDataExchange;
class CDialog;
class CDialogBar;
class CFormView;
class CToolBar;
class CTreeView;
class CButton;
class CEdit;
class CStatic;
class CListBox;
class CComboBox;
class CSliderCtrl;
class CTreeCtrl;
class CToolTipCtrl;
class CToolBarCtrl;
class CImageList;
class CCommonDialog;
class CFileDialog;
class CColorDialog;
class CFontDialog;

class CMenu;
class CClientDC;
class CPaintDC;
class CWindowDC;
struct CPrintInfo;
