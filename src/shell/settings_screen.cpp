/*
 * Builds and runs the settings screen over a paused world, with a general page and a controls page
 * that share one canvas. Start loads the settings and applies them; Open pauses the world and
 * Build creates the widgets of the current page. Row clicks and the keyboard or pad focus both end
 * in Step or Listen. Edits to settings_ pass through Changed, which saves, applies and redraws
 * them. Update drives the focus, and hands over to Capture while a control waits for its new
 * input.
 */
#include "shell/settings_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "camera/cam_pivot_controller.h"
#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/binding_code.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/io/prefs.h"
#include "platform/io/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/pixel_quality_scale.h"
#include "shell/select_language_behavior.h"

namespace vesk {

VESK_REGISTER(SettingsScreen)

namespace {

using menu::Tr;

// The order matters: a value is at once the row's place on the page, its index in rows_ and its
// focus index. HasStepper and Refresh also compare by range (up to kResolution, up to kPadLook),
// so a new row has to be put on the right side of those limits.
enum RowId {
  kMouseLook,
  kTouchLook,
  kPadLook,
  kInvertY,
  kMaster,
  kEffects,
  kAmbient,
  kFullscreen,
  kResolution,
  kLanguage,
  kRumble,
  kControls,
  kBack,
  kRowCount
};

std::string RowLabel(int row) {
  switch (row) {
    case kMouseLook:
      return Tr("Look sensitivity: mouse", "حساسیت نگاه: ماوس");
    case kTouchLook:
      return Tr("Look sensitivity: touch drag", "حساسیت نگاه: کشیدن لمسی");
    case kPadLook:
      return Tr("Look sensitivity: pad stick", "حساسیت نگاه: استیک دسته");
    case kInvertY:
      return Tr("Invert Y", "وارونه کردن محور عمودی");
    case kMaster:
      return Tr("Master volume", "صدای کل");
    case kEffects:
      return Tr("Effects volume", "صدای جلوه‌ها");
    case kAmbient:
      return Tr("Ambient volume", "صدای محیط");
    case kFullscreen:
      return Tr("Fullscreen", "تمام‌صفحه");
    case kResolution:
      return Tr("Render resolution", "وضوح تصویر");
    case kLanguage:
      return Tr("Language", "زبان");
    case kRumble:
      return Tr("Pad rumble", "لرزش دسته");
    case kControls:
      return Tr("Controls", "کنترل‌ها");
    default:
      return Tr("Back", "بازگشت");
  }
}

// Rows with a less and a more button. Controls and Back are left out, as they only react to a
// press.
bool HasStepper(int row) {
  return row <= kResolution || row == kLanguage || row == kRumble;
}

// Rows drawn with a filled bar. Refresh takes the ambient volume for a bar row it does not name,
// so a new row here needs its own case there.
bool HasBar(int row) {
  return row == kMouseLook || row == kTouchLook || row == kPadLook || row == kMaster || row == kEffects ||
         row == kAmbient;
}

std::string OnOff(bool on) {
  return on ? Tr("On", "روشن") : Tr("Off", "خاموش");
}

// What a rebindable control does, in the interface language.
std::string SlotLabel(const BindingSlot& s, const InputBindings& defaults) {
  const bool axis = s.padAxis;
  const bool neg = s.negative;
  const std::string& n = s.name;
  // Tells two layouts of Crouch apart by the default axis. If that axis has a negative side, the
  // negative slot is the crouch and the positive one stands up; if not, the positive slot itself
  // is the crouch. The size test keeps an empty set of defaults from being indexed.
  const bool crouchPair =
      n == "Crouch" && s.entry < defaults.axes.size() && !defaults.axes[s.entry].negative.empty();
  if (n == "Horizontal")
    return axis  ? Tr("Move sideways (stick)", "حرکت به پهلو (استیک)")
           : neg ? Tr("Move left", "حرکت به چپ")
                 : Tr("Move right", "حرکت به راست");
  if (n == "Vertical")
    return axis  ? Tr("Move (stick)", "حرکت (استیک)")
           : neg ? Tr("Move back", "حرکت به عقب")
                 : Tr("Move forward", "حرکت به جلو");
  if (n == "Mouse X") return Tr("Look sideways (stick)", "نگاه به پهلو (استیک)");
  if (n == "Mouse Y") return Tr("Look up and down (stick)", "نگاه بالا و پایین (استیک)");
  if (n == "Fire1") return Tr("Fire", "شلیک");
  if (n == "Fire2") return Tr("Aim", "نشانه‌گیری");
  if (n == "Jump") return Tr("Jump", "پرش");
  if (n == "Run") return Tr("Run", "دویدن");
  if (n == "Roll") return Tr("Roll", "غلت");
  if (n == "HeliCollective")
    return neg ? Tr("Helicopter down", "پایین آمدن بالگرد") : Tr("Helicopter up", "بالا رفتن بالگرد");
  if (n == "HeliYaw")
    return axis  ? Tr("Helicopter turn (stick)", "چرخش بالگرد (استیک)")
           : neg ? Tr("Helicopter turn left", "چرخش بالگرد به چپ")
                 : Tr("Helicopter turn right", "چرخش بالگرد به راست");
  if (n == "Crouch")
    return neg          ? Tr("Crouch (hold)", "خم شدن (نگه‌داشتن)")
           : crouchPair ? Tr("Stand up", "ایستادن")
                        : Tr("Crouch", "خم شدن");
  if (n == "Reload") return Tr("Reload", "پر کردن خشاب");
  if (n == "Interact") return Tr("Pick up, drive", "برداشتن و سوار شدن");
  if (n == "Next") return Tr("Next weapon", "سلاح بعدی");
  if (n == "Previous") return Tr("Previous weapon", "سلاح قبلی");
  // A control without a translation shows its binding name.
  return n;
}

// Ten rows at a pitch of 41 and a height of 36 take 9 × 41 + 36 = 405, which fits the list's
// height of 420.
constexpr int kVisibleControls = 10;

}  // namespace

void SettingsScreen::Reflect(TypeBuilder<SettingsScreen>& t) {
  t.Purpose(
      "The settings screen: look, bindings, volume, display, language and rumble, saved in the preferences.");
  using C = SettingsScreen;
  t.Method(VESK_MEMBER(C, Open))
      .Method(VESK_MEMBER(C, Close))
      .Method(VESK_MEMBER(C, OpenControls))
      .Method(VESK_MEMBER(C, ResetControls));
  // Open pauses the world, so without this the screen's own Update would stop and it could not be
  // closed by key.
  t.RunsWhilePaused();
}

void SettingsScreen::Start() {
  settings_ = GameSettings::Load();
  settings_.Apply();
  if (CamPivotController* cam = FindObjectOfType<CamPivotController>()) {
    camera_ = cam;
    // Keeps the scene's speed before ApplyLook first changes it. ApplyLook multiplies this kept
    // value, so repeated calls do not pile up.
    sceneRotationSpeed_ = cam->RotationSpeed;
  }
  ApplyLook();
}

void SettingsScreen::ApplyLook() {
  // A drag on the touch screen turns the camera through its own speed (the scene's value); the mouse
  // and the pad stick through their bindings.
  CamPivotController* cam = camera_;
  // A scene without this camera controller has nothing to scale.
  if (!cam) return;
  const GameManagerAndUI* hud = FindObjectOfType<GameManagerAndUI>();
  const bool phone = Application::isMobilePlatform() || (hud && hud->IsMobile);
  // With a scene speed of 2 and a touch sensitivity of 150 a phone gets 3, while elsewhere the
  // speed goes back to 2.
  cam->RotationSpeed =
      sceneRotationSpeed_ * (phone ? static_cast<float>(settings_.touchSensitivity) / 100.0f : 1.0f);
}

bool SettingsScreen::closedThisFrame() const {
  // True in the closing frame and in the one after it, so a component whose Update ran before the
  // closing can still see it on its next turn and ignore the same press.
  return Time::frameCount() - closedFrame_ <= 1;
}

void SettingsScreen::Open() {
  if (open_) return;
  open_ = true;
  controlsPage_ = false;
  listening_ = -1;
  note_.clear();
  // Pauses only a running world and remembers having done so. Opened over the pause menu, the
  // screen leaves that pause to its owner when it closes.
  if (World* w = World::Current(); w && !w->paused()) {
    w->SetPaused(true);
    pausedByMe_ = true;
  }
  openedFrame_ = Time::frameCount();
  Build();
  focus_.SetFocused(0);
}

// Goes back one level: from the controls to the general page with the world still paused, and from
// the general page out of the screen.
void SettingsScreen::Close() {
  if (!open_) return;
  if (controlsPage_) {
    // Back from the controls goes to the first page.
    controlsPage_ = false;
    listening_ = -1;
    Build();
    focus_.SetFocused(kControls);
    return;
  }
  open_ = false;
  // The settings go into the preferences first, so that the save of the preferences covers them.
  settings_.Save();
  Prefs::Save();
  if (GameObject* c = canvas_) menu::Retire(c);
  if (pausedByMe_) {
    if (World* w = World::Current()) w->SetPaused(false);
    pausedByMe_ = false;
  }
  closedFrame_ = Time::frameCount();
}

void SettingsScreen::OpenControls() {
  // Lets the controls be opened directly by name. Open resets controlsPage_, so the flag has to be
  // set after it.
  if (!open_) Open();
  controlsPage_ = true;
  firstVisible_ = 0;
  Build();
  focus_.SetFocused(0);
}

void SettingsScreen::ResetControls() {
  settings_.ResetBindings();
  // Set before Changed, whose Refresh copies the note to its label.
  note_ = Tr("Every control is back to its default.",
             "همه‌ی کنترل‌ها به حالت پیش‌فرض برگشتند.");
  Changed();
}

// Replaces the whole canvas instead of altering it, so a change of page or language needs no other
// handling of the texts. The focus list is emptied too, which is why callers set the focused row
// afterwards.
void SettingsScreen::Build() {
  using namespace menu;
  if (GameObject* old = canvas_) menu::Retire(old);
  // These lists refer to widgets of the retired canvas. Only the current page fills its own again,
  // and Refresh relies on the other page's lists being empty.
  rows_.clear();
  controlRows_.clear();
  controlValues_.clear();
  focus_.Clear();
  GameObject* canvas = MakeCanvas(transform(), "SettingsCanvas", 60);
  canvas_ = canvas;
  Image* dim = MakeImage(canvas->transform(), "Dim", kDim, Vector2(), Vector2());
  // Anchors at opposite corners with a zero size stretch the dimming over the whole canvas.
  dim->rectTransform()->anchorMin = Vector2(0, 0);
  dim->rectTransform()->anchorMax = Vector2(1, 1);
  Image* panel = MakeImage(canvas->transform(), "Panel", kPanel, Vector2(0, 0), Vector2(940, 660));
  MakeLabel(panel->transform(), "Title",
            controlsPage_ ? Tr("Controls", "کنترل‌ها") : Tr("Settings", "تنظیمات"), 36,
            Vector2(0, 292), Vector2(880, 56), static_cast<int>(TextAnchor::MiddleCenter));
  if (controlsPage_)
    BuildControls(panel->transform());
  else
    BuildGeneral(panel->transform());
  // The value labels were made empty and get their texts here.
  Refresh();
}

void SettingsScreen::BuildGeneral(Transform* panel) {
  using namespace menu;
  // English reads left to right: label on the left, value on the right; Farsi the other way round.
  const float side = English() ? 1.0f : -1.0f;
  for (int row = 0; row < kRowCount; ++row) {
    // Row 0 sits at 236 and the last one, row 12, at 236 - 12 × 41 = -256; a height of 36 leaves
    // gaps of 5.
    const float y = 236 - static_cast<float>(row) * 41;
    const bool plain = row == kControls || row == kBack;
    ButtonParts b = MakeButton(panel, "Row" + std::to_string(row), plain ? RowLabel(row) : "", Vector2(0, y),
                               Vector2(880, 36), 20, [this, row] { Step(row, 1); });
    Row r;
    if (!plain) {
      // The sign of side mirrors the row: the name is centred at -210 in English and at 210 in
      // Farsi, with the value on the opposite side.
      MakeLabel(b.object->transform(), "Name", RowLabel(row), 20, Vector2(-side * 210, 0), Vector2(420, 36));
      if (HasBar(row)) {
        Image* track = MakeImage(b.object->transform(), "Track", Color(0, 0, 0, 0.35f),
                                 Vector2(side * 200, 0), Vector2(220, 24), false);
        Image* bar = MakeImage(track->transform(), "Bar", Color(0.3f, 0.7f, 1.0f, 0.8f), Vector2(),
                               Vector2(220, 24), false);
        bar->type = ImageType::Filled;
        bar->fillMethod = FillMethod::Horizontal;
        // Farsi fills the bar from the right, in step with the mirrored row.
        bar->fillOrigin = English() ? 0 : 1;
        r.bar = bar;
      }
      r.value = MakeLabel(b.object->transform(), "Value", "", 20, Vector2(side * 200, 0), Vector2(220, 36),
                          static_cast<int>(TextAnchor::MiddleCenter));
      if (HasStepper(row)) {
        // Less lies nearer the name in both languages. In Farsi the buttons change sides, so their
        // arrows are swapped to keep pointing outward from the value.
        MakeButton(b.object->transform(), "Less", English() ? "<" : ">", Vector2(side * 60, 0),
                   Vector2(40, 30), 20, [this, row] { Step(row, -1); });
        MakeButton(b.object->transform(), "More", English() ? ">" : "<", Vector2(side * 340, 0),
                   Vector2(40, 30), 20, [this, row] { Step(row, 1); });
      }
    }
    // Added for Controls and Back as well, with no value or bar, so that the index stays equal to
    // the RowId.
    rows_.push_back(r);
    Focus::Item item{b.back, b.label, [this, row] { Step(row, 1); }, {}};
    // Without a change handler the row takes no sideways steps; pressing it still calls Step with
    // 1.
    if (HasStepper(row)) item.change = [this, row](int d) { Step(row, d); };
    focus_.Add(item);
  }
}

void SettingsScreen::BuildControls(Transform* panel) {
  using namespace menu;
  const float side = English() ? 1.0f : -1.0f;
  InputSystem* input = InputSystem::Current();
  // An empty set that outlives the call, so the reference below has something to bind to when
  // there is no input system.
  static const InputBindings kNone;
  const InputBindings& defaults = input ? input->defaultBindings() : kNone;
  GameObject* list = MakeNode(panel, "List", Vector2(0, 40), Vector2(880, 420));
  // Creates a row for each slot at the same place; ScrollTo then positions the visible ones and
  // hides the rest.
  for (size_t i = 0; i < settings_.slots.size(); ++i) {
    const BindingSlot& s = settings_.slots[i];
    ButtonParts b = MakeButton(list->transform(), "Slot" + std::to_string(i), "", Vector2(0, 0),
                               Vector2(880, 36), 20, [this, i] { Listen(i); });
    MakeLabel(b.object->transform(), "Name", SlotLabel(s, defaults), 20, Vector2(-side * 210, 0),
              Vector2(420, 36));
    Text* value = MakeLabel(b.object->transform(), "Value", "", 20, Vector2(side * 200, 0), Vector2(300, 36),
                            static_cast<int>(TextAnchor::MiddleCenter));
    controlRows_.emplace_back(b.object);
    controlValues_.emplace_back(value);
    // Added in slot order, so a slot's index is also its focus index, as Listen expects. Reset and
    // Back come after them: with 20 slots they are 20 and 21.
    focus_.Add({b.back, b.label, [this, i] { Listen(i); }, {}});
  }
  Text* note = MakeLabel(panel, "Note", "", 18, Vector2(0, -200), Vector2(880, 30),
                         static_cast<int>(TextAnchor::MiddleCenter), Color(1, 0.85f, 0.4f, 1));
  noteLabel_ = note;
  ButtonParts reset =
      MakeButton(panel, "Reset", Tr("Reset to defaults", "بازگرداندن پیش‌فرض‌ها"),
                 Vector2(-side * 200, -262), Vector2(380, 48), 22, [this] { ResetControls(); });
  ButtonParts back = MakeButton(panel, "Back", Tr("Back", "بازگشت"), Vector2(side * 200, -262),
                                Vector2(380, 48), 22, [this] { Close(); });
  focus_.Add({reset.back, reset.label, [this] { ResetControls(); }, {}});
  focus_.Add({back.back, back.label, [this] { Close(); }, {}});
  ScrollTo(0);
}

void SettingsScreen::ScrollTo(int focused) {
  const int n = static_cast<int>(controlRows_.size());
  // Reset and Back have indexes from n upward and lie outside the list, so focusing them does not
  // move it.
  if (focused < n) {
    if (focused < firstVisible_) firstVisible_ = focused;
    // Moves just far enough to make the focused row the last visible one: focus 12 with the list
    // at 0 gives 12 - 10 + 1 = 3, showing rows 3 to 12.
    if (focused >= firstVisible_ + kVisibleControls) firstVisible_ = focused - kVisibleControls + 1;
  }
  // With 25 rows the first visible one stays within 0 to 15; with ten or fewer it is 0. The inner
  // max keeps the upper bound from falling below the lower, which clamp requires.
  firstVisible_ = std::clamp(firstVisible_, 0, std::max(0, n - kVisibleControls));
  for (int i = 0; i < n; ++i) {
    GameObject* row = controlRows_[static_cast<size_t>(i)];
    if (!row) continue;
    const bool shown = i >= firstVisible_ && i < firstVisible_ + kVisibleControls;
    row->SetActive(shown);
    if (shown)
      RectTransform::Of(row)->anchoredPosition = Vector2(0, 190 - static_cast<float>(i - firstVisible_) * 41);
  }
}

std::string SettingsScreen::RowValue(int row) const {
  const GameSettings& s = settings_;
  switch (row) {
    case kMouseLook:
      return std::to_string(s.lookSensitivity) + " %";
    case kTouchLook:
      return std::to_string(s.touchSensitivity) + " %";
    case kPadLook:
      return std::to_string(s.padSensitivity) + " %";
    case kInvertY:
      return OnOff(s.invertY);
    case kMaster:
      return std::to_string(s.masterVolume) + " %";
    case kEffects:
      return std::to_string(s.effectsVolume) + " %";
    case kAmbient:
      return std::to_string(s.ambientVolume) + " %";
    case kFullscreen:
      // A negative value means that no choice is stored, so the window's actual state is shown.
      return OnOff(s.fullscreen < 0 ? Screen::fullScreen() : s.fullscreen == 1);
    case kResolution:
      // Zero stands for the quality set by the scene.
      return s.resolutionPercent > 0 ? std::to_string(s.resolutionPercent) + " %"
                                     : Tr("Scene's own", "پیش‌فرض صحنه");
    case kLanguage:
      return menu::English() ? "English" : "فارسی";
    case kRumble:
      return OnOff(s.rumble);
    default:
      return "";
  }
}

void SettingsScreen::Refresh() {
  // On the controls page rows_ is empty and this loop does nothing; on the general page the same
  // goes for the loop over controlValues_.
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
    const Row& r = rows_[static_cast<size_t>(row)];
    if (r.value) r.value->text = RowValue(row);
    if (r.bar) {
      const GameSettings& s = settings_;
      const int v = row == kMouseLook   ? s.lookSensitivity
                    : row == kTouchLook ? s.touchSensitivity
                    : row == kPadLook   ? s.padSensitivity
                    : row == kMaster    ? s.masterVolume
                    : row == kEffects   ? s.effectsVolume
                                        : s.ambientVolume;
      // Sensitivities do not start at 0, so their range is stretched over the bar: empty at the
      // minimum, full at the maximum. Volumes are plain percentages, 70 giving 0.7.
      r.bar->fillAmount =
          row <= kPadLook
              ? static_cast<float>(v - GameSettings::kMinSensitivity) /
                    static_cast<float>(GameSettings::kMaxSensitivity - GameSettings::kMinSensitivity)
              : static_cast<float>(v) / 100.0f;
    }
  }
  // Stops at the shorter list, so a label without a matching code is left alone.
  for (size_t i = 0; i < controlValues_.size() && i < settings_.codes.size(); ++i) {
    if (Text* t = controlValues_[i])
      t->text = static_cast<int>(i) == listening_ ? Tr("Press a key...", "کلیدی را فشار دهید...")
                                                  : GameSettings::CodeLabel(settings_.codes[i]);
  }
  if (Text* n = noteLabel_) n->text = note_;
  focus_.Highlight();
}

// The common end of an edit. ApplyLook follows Apply because the touch sensitivity reaches the
// camera through it.
void SettingsScreen::Changed() {
  settings_.Save();
  settings_.Apply();
  ApplyLook();
  Refresh();
}

// Changes one row by d, 1 for more and -1 for less. On and off rows, and the language, flip
// whatever the sign. Cases that end with break go on to Changed; those that return have done their
// own work.
void SettingsScreen::Step(int row, int d) {
  GameSettings& s = settings_;
  // The clamp also cuts a partial step: 95 plus 10 with a limit of 100 gives 100.
  auto stepped = [d](int v, int step, int lo, int hi) { return std::clamp(v + d * step, lo, hi); };
  // A mouse click on a row or its arrows moves the focus there too, so keys carry on from the same
  // row.
  focus_.SetFocused(row);
  switch (row) {
    case kMouseLook:
      s.lookSensitivity =
          stepped(s.lookSensitivity, 10, GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity);
      break;
    case kTouchLook:
      s.touchSensitivity =
          stepped(s.touchSensitivity, 10, GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity);
      break;
    case kPadLook:
      s.padSensitivity =
          stepped(s.padSensitivity, 10, GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity);
      break;
    case kInvertY:
      s.invertY = !s.invertY;
      break;
    case kMaster:
      s.masterVolume = stepped(s.masterVolume, 10, 0, 100);
      break;
    case kEffects:
      s.effectsVolume = stepped(s.effectsVolume, 10, 0, 100);
      break;
    case kAmbient:
      s.ambientVolume = stepped(s.ambientVolume, 10, 0, 100);
      break;
    case kFullscreen:
      // With no stored choice the flip starts from the window's actual state: a window that is
      // full screen now gets 0.
      s.fullscreen = (s.fullscreen < 0 ? Screen::fullScreen() : s.fullscreen == 1) ? 0 : 1;
      break;
    case kResolution: {
      // The scene's own quality sits below 25 %.
      const int v = s.resolutionPercent > 0 ? s.resolutionPercent : GameSettings::kMinResolution - 5;
      // With a minimum of 25 the scene's own quality counts as 20. One step up from it gives 25;
      // one step down from 25 gives 20, which is stored as 0, and further steps down stay there.
      const int next = std::clamp(v + d * 5, GameSettings::kMinResolution - 5, GameSettings::kMaxResolution);
      s.resolutionPercent = next < GameSettings::kMinResolution ? 0 : next;
      if (s.resolutionPercent == 0) {
        // Comes before the scene's quality is set again, so that the call below has the last word
        // on the render size.
        Changed();
        // Back to the scene's divisor of the recorded display, as at the scene's start.
        if (PixelQualityScale* q = FindObjectOfType<PixelQualityScale>();
            q && Prefs::HasKey("screenresolutionWid") && Prefs::HasKey("screenresolutionHi"))
          q->SetRenderResolutionQuality(Prefs::GetInt("screenresolutionWid"),
                                        Prefs::GetInt("screenresolutionHi"));
        return;
      }
      break;
    }
    case kLanguage: {
      const bool toEnglish = !menu::English();
      if (SelectLanguageBehavior* lang = FindObjectOfType<SelectLanguageBehavior>()) {
        toEnglish ? lang->English() : lang->Farsi();
      } else {
        // The same two keys the language component writes, for scenes that do not have it.
        Prefs::SetInt("SLanguage", 1);
        Prefs::SetInt("Lang", toEnglish ? 1 : 0);
      }
      // Texts and the mirrored layout are fixed when the widgets are made, so a new language needs
      // a full rebuild. It does not pass through Changed, as the language is kept outside
      // settings_.
      Build();
      focus_.SetFocused(kLanguage);
      return;
    }
    case kRumble:
      s.rumble = !s.rumble;
      if (s.rumble) {
        // Applied first, so that the trial rumble runs with the setting already on.
        Changed();
        Input::Rumble(0.6f, 0.3f);  // the player feels what was turned on
        return;
      }
      break;
    case kControls:
      OpenControls();
      return;
    default:
      // Back is the row that ends up here; on the general page this closes the screen.
      Close();
      return;
  }
  Changed();
}

// Puts a slot in waiting: Refresh shows the prompt in its value label, and Update passes the
// following frames to Capture until an input is taken or Escape cancels.
void SettingsScreen::Listen(size_t slot) {
  listening_ = static_cast<int>(slot);
  listenFrame_ = Time::frameCount();
  note_.clear();
  focus_.SetFocused(static_cast<int>(slot));
  Refresh();
}

void SettingsScreen::Capture() {
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  const size_t i = static_cast<size_t>(listening_);
  // Tested before the scan, so Escape cancels the wait and cannot be bound here. Update returns
  // after Capture, so the same press does not also leave the page.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    listening_ = -1;
    Refresh();
    return;
  }
  int code = -1;
  const BindingSlot& slot = settings_.slots[i];
  if (slot.padAxis) {
    for (int a = 0; a < kGamepadAxisCount; ++a) {
      const float now = input->state().gamepadAxes[static_cast<size_t>(a)];
      const float before = input->previousState().gamepadAxes[static_cast<size_t>(a)];
      // Takes an axis only in the frame it passes 0.6 in either direction: 0.5 to 0.7 counts, 0.7
      // to 0.8 does not. A stick already held over when listening starts is therefore ignored
      // until it is let go and pushed again.
      if (std::abs(now) > 0.6f && std::abs(before) <= 0.6f) code = BindingCode(static_cast<GamepadAxis>(a));
    }
  } else {
    // The first pressed key in KeyCode order wins, and keys without a binding code are skipped.
    // The loop covers the codes that come before None.
    for (int k = 0; k < static_cast<int>(KeyCode::None) && code < 0; ++k)
      if (input->GetKeyDown(static_cast<KeyCode>(k)) && BindingCode(static_cast<KeyCode>(k)) >= 0)
        code = BindingCode(static_cast<KeyCode>(k));
  }
  // Nothing usable was pressed, so the slot keeps listening.
  if (code < 0) return;
  // Gives the index of the slot that held this code before, or a negative number if there was
  // none; the note then names that other control.
  const int swapped = settings_.Rebind(i, code);
  // Cleared before Changed redraws, or the row would still show the prompt instead of its new key.
  listening_ = -1;
  if (swapped >= 0) {
    const InputBindings& defaults = input->defaultBindings();
    note_ = GameSettings::CodeLabel(code) + Tr(" was used by ", " پیش‌تر برای ") +
            SlotLabel(settings_.slots[static_cast<size_t>(swapped)], defaults) +
            Tr(": swapped", " بود؛ جابه‌جا شد");
  } else {
    note_.clear();
  }
  Changed();
}

void SettingsScreen::LateUpdate() {
  // A resized window (or one gone full screen) is a new display: the chosen percentage of it again.
  const int w = Screen::displayWidth(), h = Screen::displayHeight();
  // Needs an earlier recorded size, so the first measurement alone does not count as a change.
  // This runs whether or not the screen is open.
  if ((w != displayW_ || h != displayH_) && displayW_ > 0 && settings_.resolutionPercent > 0)
    settings_.Apply();
  displayW_ = w;
  displayH_ = h;
}

void SettingsScreen::Update() {
  // The press that opened the screen is not taken by it as well.
  if (!open_ || Time::frameCount() == openedFrame_) return;
  // While a slot waits, neither the focus nor the back keys are read, so an arrow key or the pad's
  // button can be bound without moving or closing anything.
  if (listening_ >= 0) {
    // The press that started listening is not taken as the new control.
    if (Time::frameCount() > listenFrame_) Capture();
    return;
  }
  const int before = focus_.focused();
  // The focus update stands first so that it runs in each such frame; the key tests after it are
  // skipped once it reports back.
  const bool back =
      focus_.Update() || Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton7);
  // The focus update can run a row's action, and that may have closed the screen.
  if (!open_) return;
  if (controlsPage_ && (focus_.focused() != before || Input::mouseScrollDelta().y != 0)) {
    if (Input::mouseScrollDelta().y != 0) {
      firstVisible_ -= static_cast<int>(Input::mouseScrollDelta().y) * 3;
      ScrollTo(-1);
    } else {
      // Follows the focus, so a row reached by key or pad is brought into view.
      ScrollTo(focus_.focused());
    }
  }
  if (back) Close();
}

}  // namespace vesk
