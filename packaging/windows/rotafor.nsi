; The Rotafor installer. makensis -DVERSION=x.y.z -DSOURCE=<folder> -DICON=<.ico> -DOUTPUT=<file>
; Installs to Program Files with a Start-menu entry and a desktop shortcut, and registers an
; uninstaller in Apps & features. Uninstalling removes the program's files only: the user's
; data in %APPDATA%\Rotafor stays. "/S" installs and uninstalls silently.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

Name "Rotafor ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\Rotafor"
InstallDirRegKey HKLM "Software\Rotafor" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rotafor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Rotafor 需要 64 位的 Windows 10 或 11。"
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Rotafor"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Rotafor"
  CreateShortcut "$SMPROGRAMS\Rotafor\Rotafor.lnk" "$INSTDIR\rotafor.exe" "" "$INSTDIR\rotafor.exe" 0
  CreateShortcut "$DESKTOP\Rotafor.lnk" "$INSTDIR\rotafor.exe" "" "$INSTDIR\rotafor.exe" 0
  WriteRegStr HKLM "Software\Rotafor" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Rotafor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Rotafor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rotafor.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$DESKTOP\Rotafor.lnk"
  RMDir /r "$SMPROGRAMS\Rotafor"
  ; Only the installed files: the data in %APPDATA%\Rotafor is the user's.
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Rotafor"
SectionEnd
