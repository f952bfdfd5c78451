// Message boxes, the text prompt and the help viewer over USER32.
#include "platform/win32/prompts.h"

#include <windows.h>

#include "platform/services.h"
#include "platform/utilities.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/native_owner.h"

namespace {

// Dialog 101 and its controls.
constexpr int promptDialog = 101;
constexpr int firstLineControl = 1000, secondLineControl = 1001, textControl = 1003;
constexpr int promptCapacity = promptTextLength + 1;

// What the prompt shows and, once it closes, the edited text.
struct PromptTexts {
    char text[promptCapacity];
    char title[promptCapacity];
    char line1[promptCapacity];
    char line2[promptCapacity];
};

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_INITDIALOG) {
        PromptTexts* texts = reinterpret_cast<PromptTexts*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, texts->title);
        SetDlgItemTextA(dialog, firstLineControl, texts->line1);
        SetDlgItemTextA(dialog, secondLineControl, texts->line2);
        if (texts->text[0] != 0) SetDlgItemTextA(dialog, textControl, texts->text);
        // False: no control gets the focus, the user clicks into the field to type.
        return FALSE;
    }
    if (code == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // Esc and the close box accept the edited text just as OK and Enter do.
        PromptTexts* texts = reinterpret_cast<PromptTexts*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (texts) GetDlgItemTextA(dialog, textControl, texts->text, promptCapacity);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

const Window* promptOwner = nullptr;

int32_t askYesNoCancel(const char* text, const char* title) {
    NestedLoopGuard guard;
    switch (MessageBoxA(nullptr, text ? text : "", title ? title : "", MB_YESNOCANCEL | MB_TOPMOST)) {
    case IDYES: return 1;
    case IDNO: return 0;
    default: return -1;
    }
}

bool askYesNo(const char* text, const char* title) {
    NestedLoopGuard guard;
    return MessageBoxA(nullptr, text ? text : "", title ? title : "", MB_YESNO | MB_TOPMOST) == IDYES;
}

bool promptText(char* text, const char* title, const char* line1, const char* line2, const Window* owner) {
    PromptTexts texts;
    copyText(texts.text, text, promptCapacity);
    copyText(texts.title, title, promptCapacity);
    copyText(texts.line1, line1, promptCapacity);
    copyText(texts.line2, line2, promptCapacity);
    HINSTANCE module = moduleHandle ? static_cast<HINSTANCE>(moduleHandle) : GetModuleHandleA(nullptr);
    NestedLoopGuard guard;
    DialogBoxParamA(module, MAKEINTRESOURCEA(promptDialog), nativeOwner(owner ? owner : promptOwner), promptProcedure,
                    reinterpret_cast<LPARAM>(&texts));
    // A prompt that could not open leaves the text as it was.
    if (text) copyText(text, texts.text, promptCapacity);
    return true;
}

void showHelp(const Window* window, const char* helpFile) {
    if (helpFile == nullptr || helpFile[0] == 0) return;
    WinHelpA(nativeOwner(window), helpFile, HELP_INDEX, 0);
}
