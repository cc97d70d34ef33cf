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

class CDocument;
class CDocTemplate;
class CMultiDocTemplate;
class CSingleDocTemplate;

class CMenu;
class CClientDC;
class CPaintDC;
class CWindowDC;
struct CPrintInfo;
