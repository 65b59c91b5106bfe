; Frostwick's Windows installer.
;
;  makensis -NOCD -DVERSION=x.y.z -DOUTFILE=... -DFILES=files.nsh -DUNFILES=unfiles.nsh
;          -DSIZE_KB=n -DICON=frostwick.ico -DPICTURE=finish.bmp -DLICENSE=LICENSE.txt
;          -DCOPYRIGHT=... -DUNINSTALLER=uninstall.exe frostwick.nsi
;
; Made in two passes, so that the uninstaller has a version record of its own
; (NSIS gives it the installer's): with -DWRITE_UNINSTALLER=path the result
; is a program that only writes the uninstaller there and ends; the setup
; program made in the second pass ships that file as UNINSTALLER.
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
!ifdef WRITE_UNINSTALLER
VIAddVersionKey "FileDescription" "${PRODUCT} Uninstall"
VIAddVersionKey "OriginalFilename" "uninstall.exe"
!else
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "OriginalFilename" "${PRODUCT}-${VERSION}-setup.exe"
!endif
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
BrandingText "${PRODUCT} ${VERSION} · ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheShortcutDoes
; The program's own licence, which names those of the libraries beside it.
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The uninstaller is made in the first pass only.
!ifdef WRITE_UNINSTALLER
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!endif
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
    Push ${EXIT_PROGRAM_RUNS}
    Call ${UN}TellVerdict
    SetErrorLevel ${EXIT_PROGRAM_RUNS}
    Quit
  done:
FunctionEnd
!macroend

; The quiet uninstall's hand-over (see un.onInit): the exit code on the
; stack, for the waiting caller, when there is one. Setup has no such caller.
Function TellVerdict
  Pop $0
FunctionEnd
!ifdef WRITE_UNINSTALLER
Var verdict
Function un.TellVerdict
  Exch $0
  ${If} $verdict != ""
    FileOpen $1 "$verdict.new" w
    FileWrite $1 $0
    FileClose $1
    Rename "$verdict.new" $verdict
  ${EndIf}
  Pop $0
FunctionEnd
!endif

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
!ifdef WRITE_UNINSTALLER
!insertmacro RUNNING_CHECKS "un."
!endif

!ifdef WRITE_UNINSTALLER
Function .onInit
  WriteUninstaller "${WRITE_UNINSTALLER}"
  SetErrorLevel 0
  Quit
FunctionEnd
!else
Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call StopWhileRunning
FunctionEnd
!endif

!ifdef WRITE_UNINSTALLER
Function un.onInit
  SetRegView 64
  SetShellVarContext all
  ; A copy made for the quiet command is <temp>\nsX.tmp.exe, beside the
  ; nsX.tmp its caller keeps while it waits.
  StrCpy $verdict ""
  StrCpy $0 $EXEPATH -4
  StrCpy $1 $0 "" -4
  ${If} $1 == ".tmp"
  ${AndIf} ${FileExists} $0
    StrCpy $verdict "$0.verdict"
  ${EndIf}
  Call un.StopWhileRunning
  ; The quiet command runs the uninstaller in place (_?=) so that its caller
  ; waits and gets the exit code; but a running program cannot delete
  ; itself. So it hands the work to a copy of itself in the temporary
  ; folder, waits for the copy's verdict (a file it writes once everything
  ; but this program is gone, or it refused), ends with it, and the copy
  ; then removes this program and the folder.
  ${If} ${Silent}
  ${AndIf} $verdict == ""
  ${AndIf} $EXEDIR == $INSTDIR
    GetTempFileName $0
    StrCpy $verdict "$0.verdict"
    CopyFiles /SILENT "$EXEPATH" "$0.exe"
    ClearErrors
    Exec '"$0.exe" /S _?=$INSTDIR'
    ${If} ${Errors}
      Delete $0
      Delete "$0.exe"
      SetErrorLevel 1
      Quit
    ${EndIf}
    StrCpy $1 0
    ${DoUntil} ${FileExists} $verdict
      Sleep 200
      IntOp $1 $1 + 1
      ${If} $1 > 1500   ; five minutes: the copy has gone without a word
        Delete $0
        SetErrorLevel 1
        Quit
      ${EndIf}
    ${Loop}
    FileOpen $2 $verdict r
    FileRead $2 $3
    FileClose $2
    Delete $verdict
    Delete $0
    SetErrorLevel $3
    Quit
  ${EndIf}
FunctionEnd
!endif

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
!ifndef WRITE_UNINSTALLER
  !include "${FILES}"
!endif
  SetOutPath "$INSTDIR"
!ifdef WRITE_UNINSTALLER
  WriteUninstaller "$INSTDIR\uninstall.exe"
!else
  File "/oname=uninstall.exe" "${UNINSTALLER}"
!endif

  ; The program reads and writes Schools.txt in the folder it runs in, and a
  ; standard user cannot write the program's folder. The shortcut's
  ; --documents makes it run in the Documents folder of whoever starts it,
  ; as Windows knows that folder (redirected to a share or a cloud folder
  ; included). The working folder (the shortcut's is $OUTDIR) says the same
  ; for whatever reads only that; Windows starts the program elsewhere when
  ; it does not exist, which the option makes good.
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Frostwick.exe" "--documents" "$INSTDIR\Frostwick.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Frostwick.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; In place (_?=, last and unquoted), so that the caller waits for the end
  ; and gets its exit code (EXIT_PROGRAM_RUNS when Frostwick runs): without
  ; it, the uninstaller hands over to a copy of itself and ends at once, with
  ; 0, whatever the copy then does.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

!ifdef WRITE_UNINSTALLER
Section "Uninstall"
  Call un.StopWhileRunning
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; A log-on entry left behind would start a program that is gone. The
  ; settings under Software\The Brindlecove stay.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} $verdict != ""
    ; The copy of the quiet command: the caller learns the outcome, and the
    ; uninstaller it waited in goes once it has ended.
    Push 0
    Call un.TellVerdict
    StrCpy $1 0
    ${DoWhile} ${FileExists} "$INSTDIR\uninstall.exe"
      Sleep 250
      Delete "$INSTDIR\uninstall.exe"
      IntOp $1 $1 + 1
      ${IfThen} $1 > 120 ${|} ${ExitDo} ${|}
    ${Loop}
    Delete /REBOOTOK "$EXEPATH"
  ${EndIf}
  ; Not recursive: a school list the program saved here keeps the folder.
  RMDir "$INSTDIR"
SectionEnd
!endif
