// Dialogs on a web page: the page's HTML form is the dialog's window. The page runs the
// dialog when the viewer presses one of its buttons: the session starts as natively
// (WM_INITDIALOG), is painted (the form shows the template's picture itself), then takes the
// viewer's choices as the clicks and selections that make them, and then the button pressed.

#include <emscripten/emscripten.h>

#include <vector>

#include "Platform/dialog/DialogSession.h"

namespace {

// One control of the form as the page describes it: a check box or radio button (its
// checked state) or a list (its selected item).
struct FormChoice {
    int id = 0;
    bool isList = false;
    int value = 0;
};

std::vector<FormChoice> g_choices;
int g_pressed = 0;

// The viewer's choices, told to the procedure as the clicks and selections that make them. A
// radio button is cleared by checking another of its group.
void ApplyChoices(DialogSession& session) {
    for (const FormChoice& choice : g_choices) {
        if (session.Ended()) return;
        DialogControl* control = session.Find(choice.id);
        if (!control) continue;
        if (choice.isList) {
            if (control->selection != choice.value) session.Choose(choice.id, choice.value);
        } else if (control->checked != (choice.value != 0)) {
            if (control->kind != DialogControl::Kind::RadioButton || choice.value != 0) session.Click(choice.id);
        }
    }
}

}  // namespace

// Called by the page before it runs the dialog: `id`, whether it is a list, and its value.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_form_choice(int id, int isList, int value) {
    g_choices.push_back(FormChoice{id, isList != 0, value});
}

// The button the viewer pressed; the choices told so far go with it.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_form_button(int id) { g_pressed = id; }

// A dialog the page did not end stays unanswered: nothing was chosen.
bool RunDialogWindow(DialogSession& session) {
    if (!session.Ended()) session.Paint();
    if (!session.Ended()) ApplyChoices(session);
    if (!session.Ended() && g_pressed != 0) session.Click(g_pressed);
    g_choices.clear();
    g_pressed = 0;
    return session.Ended();
}
