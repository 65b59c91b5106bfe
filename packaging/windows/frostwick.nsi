; Frostwick's Windows installer.
;
;  makensis -NOCD -DVERSION=x.y.z -DOUTFILE=... -DFILES=files.nsh -DUNFILES=unfiles.nsh
;          -DSIZE_KB=n -DICON=frostwick.ico -DPICTURE=finish.bmp frostwick.nsi
;
; FILES and UNFILES list the program folder's files (scripts/windows-package
; writes them): the uninstaller deletes what was installed and nothing else,
; so the user's school list and settings stay.

; A 64-bit installer for a 64-bit program (and one that runs where only
; 64-bit Windows programs can, as on a Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Frostwick"
!define PUBLISHER "The Brindlecove"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) ${PUBLISHER}"
BrandingText "${PRODUCT} ${VERSION} · ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheShortcutDoes
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running copy holds its program, DLLs and modules open: replacing or
; removing them would fail half-way (or, for the uninstaller, seem to
; succeed and leave them). The program holds a mutex of this name while it
; runs (src/platform/windows/RunningMarkWindows.cpp), in the global
; namespace, or in the session's own when it cannot make the global one.
!define RUNNING_MUTEX "Frostwick.Running"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5
; The exit code of a setup or uninstall stopped because Frostwick runs.
!define EXIT_PROGRAM_RUNS 3

Var mutexHandle
Var mutexError
Var running

!macro RUNNING_CHECKS UN
; Sets $running to 1 when a copy of the program holds its mutex.
Function ${UN}FindRunningCopy
  StrCpy $running 0
  !insertmacro FIND_MUTEX "Global\${RUNNING_MUTEX}"
  !insertmacro FIND_MUTEX "Local\${RUNNING_MUTEX}"
FunctionEnd

; Before any file is touched: asks the user to exit Frostwick, with Retry
; and Cancel. A silent run answers Cancel and ends with EXIT_PROGRAM_RUNS.
Function ${UN}StopWhileRunning
  retry:
    Call ${UN}FindRunningCopy
    StrCmp $running 0 done
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Frostwick is running. Please exit it first: open its window (double-click its icon in the notification area if it is there) and choose File, Exit.$\r$\n$\r$\nThen click Retry, or Cancel to stop without changing anything." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  done:
FunctionEnd
!macroend

; A mutex that exists but that this user may not open (another user's copy)
; is running all the same.
!macro FIND_MUTEX NAME
  Push $0
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${NAME}") p.r0 ?e'
  Pop $mutexError
  StrCpy $mutexHandle $0
  Pop $0
  ${If} $mutexHandle != 0
    System::Call 'kernel32::CloseHandle(p $mutexHandle)'
    StrCpy $running 1
  ${ElseIf} $mutexError == ${ERROR_ACCESS_DENIED}
    StrCpy $running 1
  ${EndIf}
!macroend

!insertmacro RUNNING_CHECKS ""
!insertmacro RUNNING_CHECKS "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call StopWhileRunning
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.StopWhileRunning
FunctionEnd

; The Finish page's Run: the program as the Start-menu shortcut starts it,
; in the user's Documents, and through the shell, so with the user's own
; rights rather than the installer's (a list made with those would be the
; administrators' to change).
Function RunAsTheShortcutDoes
  Exec '"$WINDIR\explorer.exe" "$SMPROGRAMS\${PRODUCT}.lnk"'
FunctionEnd

Section "Install"
  ; The program may have been started since the first look.
  Call StopWhileRunning
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The program reads and writes Schools.txt in the folder it is started
  ; in, and a standard user cannot write the program's folder. The shortcut
  ; (the working folder is $OUTDIR) starts it in the Documents folder of
  ; whoever uses it: the variable is kept in the link and expanded by the
  ; shell at each start, since the shortcut is every user's.
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Frostwick.exe" "" "$INSTDIR\Frostwick.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Frostwick.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Call un.StopWhileRunning
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Not recursive: a school list the program saved here keeps the folder.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; A log-on entry left behind would start a program that is gone. The
  ; settings under Software\The Brindlecove stay.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
