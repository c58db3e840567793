/*
 * Freezes the world behind a menu and keeps one canvas holding the phone pause button, the menu
 * and the quit question. Build creates all three, and ShowMenu decides from the paused flag and
 * its argument which panel is visible and refills the focus to match. Pause and Resume change the
 * flag, the world and the cursor together, then call ShowMenu. Update turns keys into those calls
 * and notices when the settings screen has closed. A change of language is picked up by building
 * the canvas again.
 */
#include "shell/pause_menu.h"

#include <functional>
#include <vector>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/settings_screen.h"

namespace vesk {

VESK_REGISTER(PauseMenu)

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& t) {
  t.Purpose("The pause menu over the frozen game: resume, settings, back to the Hub, quit.");
  using C = PauseMenu;
  t.Field(VESK_MEMBER(C, HubScene)).Field(VESK_MEMBER(C, PauseWhenFocusLost));
  t.Method(VESK_MEMBER(C, Pause))
      .Method(VESK_MEMBER(C, Resume))
      .Method(VESK_MEMBER(C, OpenSettings))
      .Method(VESK_MEMBER(C, BackToHub))
      .Method(VESK_MEMBER(C, Quit))
      .Method(VESK_MEMBER(C, ConfirmQuit));
  // Update has to keep running under the pause it sets itself, or no key could end that pause.
  t.RunsWhilePaused();
}

void PauseMenu::Awake() {
  Build();
}

void PauseMenu::Start() {
  // Both lookups may find nothing, so later uses test for null; without a settings screen,
  // OpenSettings leaves the menu as it is.
  settings_ = GetComponent<SettingsScreen>();
  hud_ = FindObjectOfType<GameManagerAndUI>();
}

void PauseMenu::Build() {
  using namespace menu;
  if (GameObject* old = canvas_) menu::Retire(old);
  // Remembers the language the texts were built in; Pause and Update compare it with the current
  // one to decide on a rebuild.
  english_ = English();
  GameObject* canvas = MakeCanvas(transform(), "PauseCanvas", 50);
  canvas_ = canvas;
  Transform* root = canvas->transform();

  // The phone panel's pause button, top centre.
  ButtonParts pb =
      MakeButton(root, "PauseButton", "II", Vector2(0, -42), Vector2(64, 56), 26, [this] { Pause(); });
  RectTransform* pr = RectTransform::Of(pb.object);
  // MakeButton anchors to the centre; moving the anchor to the top edge makes the -42 count
  // downwards from there.
  pr->anchorMin = pr->anchorMax = Vector2(0.5f, 1);
  pauseButton_ = pb.object;
  pb.object->SetActive(false);

  GameObject* menuRoot = MakeFill(root, "PauseMenu");
  menu_ = menuRoot;
  Image* dim = MakeImage(menuRoot->transform(), "Dim", kDim, Vector2(), Vector2());
  RectTransform* dr = dim->rectTransform();
  // Created with zero size, the dimmer covers the screen only through these stretched anchors.
  dr->anchorMin = Vector2(0, 0);
  dr->anchorMax = Vector2(1, 1);
  Image* panel = MakeImage(menuRoot->transform(), "Panel", kPanel, Vector2(0, 0), Vector2(460, 420));
  Transform* p = panel->transform();
  MakeLabel(p, "Title", Tr("Paused", "مکث"), 40, Vector2(0, 160), Vector2(420, 60),
            static_cast<int>(TextAnchor::MiddleCenter));
  struct Entry {
    const char* name;
    std::string text;
    std::function<void()> fn;
  };
  const Entry entries[] = {
      {"Resume", Tr("Resume", "ادامه"), [this] { Resume(); }},
      {"Settings", Tr("Settings", "تنظیمات"), [this] { OpenSettings(); }},
      {"BackToHub", Tr("Back to the Hub", "بازگشت به مرکز"), [this] { BackToHub(); }},
      {"Quit", Tr("Quit", "خروج"), [this] { Quit(); }},
  };
  focus_.Clear();
  float y = 70;
  for (const Entry& e : entries) {
    ButtonParts b = MakeButton(p, e.name, e.text, Vector2(0, y), Vector2(340, 56), 26, e.fn);
    focus_.Add({b.back, b.label, e.fn, {}});
    // The buttons sit at 70, -2, -74 and -146; with a height of 56, that leaves gaps of 16.
    y -= 72;
  }

  GameObject* confirmRoot = MakeFill(root, "QuitConfirm");
  confirm_ = confirmRoot;
  Image* cdim = MakeImage(confirmRoot->transform(), "Dim", kDim, Vector2(), Vector2());
  cdim->rectTransform()->anchorMin = Vector2(0, 0);
  cdim->rectTransform()->anchorMax = Vector2(1, 1);
  Image* cpanel = MakeImage(confirmRoot->transform(), "Panel", kPanel, Vector2(0, 0), Vector2(520, 220));
  MakeLabel(cpanel->transform(), "Question", Tr("Quit the game?", "از بازی خارج می‌شوید؟"),
            32, Vector2(0, 50), Vector2(480, 60), static_cast<int>(TextAnchor::MiddleCenter));
  // Yes on the reading side's start: left in English, right in Farsi.
  const float side = English() ? -1.0f : 1.0f;
  MakeButton(cpanel->transform(), "Yes", Tr("Yes", "بله"), Vector2(side * 110, -50), Vector2(180, 56), 26,
             [this] { ConfirmQuit(); });
  MakeButton(cpanel->transform(), "No", Tr("No", "خیر"), Vector2(-side * 110, -50), Vector2(180, 56), 26,
             [this] { ShowMenu(false); });
  // Follows the paused flag, so a rebuild during a pause comes up with the menu showing, and the
  // first build in Awake stays hidden.
  ShowMenu(false);
  menuRoot->SetActive(paused_);
}

// Both panels need the paused flag, so a call after it is cleared hides them both. The focus is
// refilled each time because it serves whichever panel is showing.
void PauseMenu::ShowMenu(bool confirming) {
  using namespace menu;
  confirming_ = confirming;
  if (GameObject* c = confirm_) c->SetActive(paused_ && confirming);
  if (GameObject* m = menu_) m->SetActive(paused_ && !confirming);
  focus_.Clear();
  if (confirming) {
    // Yes and No take the focus in turn; No first, so a stray press keeps the game.
    GameObject* c = confirm_;
    // These names must match the ones given in Build; a button that isn't found is left out of the
    // focus.
    Transform* panel = c->transform()->Find("Panel");
    for (const char* name : {"No", "Yes"}) {
      Transform* t = panel ? panel->Find(name) : nullptr;
      if (!t) continue;
      auto* b = t->gameObject()->GetComponent<Image>();
      auto* l = t->Find("Label") ? t->Find("Label")->gameObject()->GetComponent<Text>() : nullptr;
      const bool yes = std::string(name) == "Yes";
      focus_.Add({b, l, [this, yes] { yes ? ConfirmQuit() : ShowMenu(false); }, {}});
    }
  } else if (GameObject* m = menu_) {
    Transform* panel = m->transform()->Find("Panel");
    for (const char* name : {"Resume", "Settings", "BackToHub", "Quit"}) {
      Transform* t = panel ? panel->Find(name) : nullptr;
      if (!t) continue;
      auto* b = t->gameObject()->GetComponent<Image>();
      auto* l = t->Find("Label") ? t->Find("Label")->gameObject()->GetComponent<Text>() : nullptr;
      const std::string n = name;
      focus_.Add({b,
                  l,
                  [this, n] {
                    if (n == "Resume") Resume();
                    if (n == "Settings") OpenSettings();
                    if (n == "BackToHub") BackToHub();
                    if (n == "Quit") Quit();
                  },
                  {}});
    }
  }
  // The first item gets the focus: Resume in the menu, No in the question.
  focus_.SetFocused(0);
}

void PauseMenu::Pause() {
  // A second call while paused would save the already freed cursor as the state to restore.
  if (paused_) return;
  paused_ = true;
  if (World* w = World::Current()) w->SetPaused(true);
  savedLock_ = Cursor::lockState();
  savedVisible_ = Cursor::visible();
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  // The paused flag is set by now, so the rebuilt menu comes up visible.
  if (english_ != menu::English()) Build();
  ShowMenu(false);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  // Cleared before ShowMenu, which reads it to hide the panels.
  paused_ = false;
  if (SettingsScreen* s = settings_; s && s->isOpen()) s->Close();
  if (World* w = World::Current()) w->SetPaused(false);
  Cursor::SetLockState(savedLock_);
  Cursor::SetVisible(savedVisible_);
  ShowMenu(false);
}

void PauseMenu::OpenSettings() {
  if (SettingsScreen* s = settings_) {
    // An inactive menu while paused, with no question open, is also how Update recognises the
    // return from the settings.
    if (GameObject* m = menu_) m->SetActive(false);
    s->Open();
  }
}

void PauseMenu::BackToHub() {
  // Resuming first lifts the pause and restores the cursor before the load is requested.
  Resume();
  SceneManager::LoadScene(HubScene);
}

void PauseMenu::Quit() {
  // Quit can also be called by name while the game runs; the question only shows when paused, so
  // it pauses first.
  if (!paused_) Pause();
  ShowMenu(true);
}

void PauseMenu::ConfirmQuit() {
  Application::Quit();
}

void PauseMenu::Update() {
  const bool toggle = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton7);
  SettingsScreen* settings = settings_;
  const bool settingsOpen = settings && settings->isOpen();
  if (settingsOpen) {
    // The settings screen takes its own keys; when it closes the menu comes back.
    return;
  }
  if (GameObject* m = menu_; paused_ && !confirming_ && m && !m->activeSelf()) {
    // Back from the settings: the menu again, in the language they may have switched to.
    if (english_ != menu::English()) Build();
    ShowMenu(false);
    // Leaves this frame's keys unused, so the press that closed the settings cannot resume the
    // game as well.
    return;
  }
  if (!paused_) {
    if (toggle || (PauseWhenFocusLost && Input::focusLost())) Pause();
  } else if (toggle) {
    // Escape goes back one level at a time: from the question to the menu, and with another press
    // to the game.
    if (confirming_)
      ShowMenu(false);
    else
      Resume();
    return;
  } else if (GameObject* m = menu_; m && (m->activeSelf() || confirming_)) {
    // B does the same as Escape here; the focus reports it only when no control was activated in
    // that frame.
    if (focus_.Update()) confirming_ ? ShowMenu(false) : Resume();
  }
  // The phone panel's pause button shows in phone mode while the game runs.
  const GameManagerAndUI* hud = hud_;
  // The HUD's own flag brings the button up on other platforms too; without a HUD only the
  // platform decides.
  const bool phone = Application::isMobilePlatform() || (hud && hud->IsMobile);
  if (GameObject* b = pauseButton_) b->SetActive(phone && !paused_);
}

}  // namespace vesk
