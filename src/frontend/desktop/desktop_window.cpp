/*
 * Runs the game's SDL window: SDL events become pointer events and focus, pause and quit notices
 * for the world, and the world is drawn letterboxed with OpenGL. Open builds a State in a local
 * pointer and hands it to _s once each required step has succeeded, so a set _s means an open
 * window to the other methods. After that PumpEvents, the caller's game step and Render take
 * turns, and Render measures the frame time that the next round uses. Capture draws the same world
 * into framebuffers of its own, and Close frees the GL objects while their context is still
 * current.
 */
#include "frontend/desktop/desktop_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "frontend/desktop/debug_overlay.h"
#include "frontend/desktop/frame_cap.h"
#include "frontend/desktop/gl_renderer.h"
#include "frontend/desktop/keyboard_pointer.h"
#include "frontend/desktop/pause_panel.h"
#include "frontend/desktop/window_placement.h"
#include "frontend/desktop/letterbox.h"
#include "frontend/desktop/pointer_translator.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "audio/music_manager.h"
#include "audio/sound_manager.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

using Clock = std::chrono::steady_clock;

// No driver at all counts as headless too, so callers can pass SDL_GetCurrentVideoDriver() without
// checking it for null.
bool IsHeadlessDriver(const char* driver) {
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// SDL keeps one current message, so this has to run before any clean-up that calls SDL again. In
// fail(SdlError(...)) the argument is built first, which keeps that order.
std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Mesa's software driver (and the LLVM it brings) is unloaded with the last window, leaving
// its one-time start-up allocations behind where the sanitizer builds' leak check reports
// them as leaks it cannot even name. Keeping the driver loaded for the rest of the run keeps
// them reachable, and spares the driver's start-up when the next window opens.
void KeepGraphicsDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // An entry may have an empty name, as the main program usually does; it matches none of
        // the parts below.
        const char* path = info->dlpi_name;
        if (path && (std::strstr(path, "/dri/") || std::strstr(path, "libLLVM") || std::strstr(path, "libgallium")))
          dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // already loaded: only marks it
        // Zero keeps the walk going to the next library; another value would stop it at this one.
        return 0;
      },
      nullptr);
}

}  // namespace

// The X11 driver's D-Bus session keeps a buffer it never frees; sanitizer builds would fail
// every windowed run at exit over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// Kept out of the header behind a pointer, so that users of the window need neither SDL nor GL
// types.
struct DesktopWindow::State {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlRenderer renderer;
  DebugOverlay overlay;
  PointerTranslator pointers;
  KeyboardPointer keyboard;
  PausePanel pause;
  bool paused = false;
  // Space went down in this round of events. PumpEvents hands it to the keyboard pointer and
  // clears it at the end of the round, so one press makes one tap.
  bool tapKey = false;
  WindowPlacement windowed;  // the last size and place out of full screen
  bool focused = true;
  // Not cleared within a State: once set, PumpEvents returns false until Open builds a new one.
  bool quitting = false;
  // Tells Render when the next frame is due under the cap.
  FramePacer pacer;
  // Holds no usable time until hasLastFrame is set by the first Render.
  Clock::time_point lastFrame;
  bool hasLastFrame = false;
  // The plain buffers that Capture reads pixels from. Zero means not created.
  GLuint captureFbo = 0, captureColor = 0, captureDepth = 0;
  // The multisampled buffers drawn into first. They stay zero when multisampling is off or
  // refused, and Capture then draws straight into the plain ones.
  GLuint captureMsFbo = 0, captureMsColor = 0, captureMsDepth = 0;

  // The window's context must be current. Names are set back to zero, so a second call deletes
  // nothing.
  void FreeCapture() {
    for (GLuint* fbo : {&captureFbo, &captureMsFbo})
      if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* rb : {&captureColor, &captureDepth, &captureMsColor, &captureMsDepth})
      if (*rb) glDeleteRenderbuffers(1, rb);
    captureFbo = captureColor = captureDepth = captureMsFbo = captureMsColor = captureMsDepth = 0;
  }
  // The virtual screen size the capture buffers were built for; another size makes Capture rebuild
  // them.
  int captureWidth = 0, captureHeight = 0;
};

DesktopWindow::DesktopWindow() = default;

// Defined here and not in the header because the unique_ptr needs the full State to delete it.
DesktopWindow::~DesktopWindow() { Close(); }

bool DesktopWindow::DisplayAvailable() {
  // No X or Wayland display named and no driver asked for: don't probe (the probe complains on
  // stderr about the missing session).
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) return false;
  // Video is already running, perhaps under an open window: ask the running driver and leave it as
  // it is.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool ok = !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL_Quit would take down every subsystem, audio included, so it runs only when nothing else is
  // still in use.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  return ok;
}

bool DesktopWindow::isOpen() const { return _s && _s->window; }

bool DesktopWindow::quitRequested() const { return _s && _s->quitting; }

bool DesktopWindow::paused() const { return _s && _s->paused; }

bool DesktopWindow::Open(const DesktopOptions& options) {
  // Opening again replaces the old window. The messages are cleared after this, so they belong to
  // the new attempt alone.
  Close();
  _error.clear();
  _warning.clear();
  auto s = std::make_unique<State>();
  s->options = options;

  // Touches and the mouse stay separate pointers: no made-up events in either direction.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL picks its driver while video starts, so the hint has to stand before the call below.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // later windows choose for themselves
  if (initResult != 0) {
    _error = SdlError(options.offscreen ? "offscreen video driver" : "video");
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // When video was already running, the init above only raised its use count and the hint had no
  // effect, so the driver really in use is checked. The quit below takes back just that one count.
  if (options.offscreen && (!driver || std::strcmp(driver, "offscreen") != 0)) {
    _error = std::string("offscreen rendering asked for, but video already runs on ") + (driver ? driver : "nothing");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!options.offscreen && IsHeadlessDriver(driver)) {
    _error = std::string("no display to open a window on (video driver: ") + (driver ? driver : "none") + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }

  // Undoes by hand what has been made so far, context before window, since s is not yet in _s and
  // Close cannot see it. It returns false so that callers can return its result directly.
  auto fail = [&](std::string message) {
    _error = std::move(message);
    if (s->context) SDL_GL_DeleteContext(s->context);
    if (s->window) SDL_DestroyWindow(s->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  };

  // The hidden window itself needs no multisampling: Capture draws into its own buffers and takes
  // their sample count from the options.
  int samples = options.offscreen ? 0 : std::max(0, options.msaaSamples);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  int width = std::max(1, options.width), height = std::max(1, options.height);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  bool fullScreen = false;
  if (!options.offscreen) {
    SDL_Rect usable{};
    DisplayArea area;
    // If SDL cannot tell the usable bounds of the first display, area keeps its default values.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) area = {usable.x, usable.y, usable.w, usable.h};
    FitToDisplay(width, height, area);
    std::string warning;
    // A remembered placement wins over the asked size. Trouble reading the file is only logged,
    // and the window then opens at the asked size, centred.
    std::optional<WindowPlacement> kept =
        options.placementFile.empty() ? std::nullopt : ReadWindowPlacement(options.placementFile, warning);
    if (!warning.empty()) Log::Warning(warning);
    if (kept) {
      WindowPlacement p = PlaceOnDisplay(*kept, area);
      x = p.x, y = p.y, width = p.width, height = p.height;
      fullScreen = p.fullScreen;
    }
    s->windowed = {x, y, width, height, false};
  }
  // Runs at most twice. With 4 samples, a failed window or context leads to a second pass with 0
  // samples, and that pass ends the loop whatever comes of it. The window is made anew as well,
  // because the multisampling attributes apply when it is created.
  for (;;) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    s->window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (s->window) s->context = SDL_GL_CreateContext(s->window);
    // With no samples left this leaves on failure too; the checks after the loop report it.
    if (s->context || samples == 0) break;
    // Multisampling is a nicety: try again without it.
    if (s->window) SDL_DestroyWindow(s->window);
    s->window = nullptr;
    samples = 0;
  }
  if (!s->window) return fail(SdlError("window"));
  if (!s->context) return fail(SdlError("OpenGL 3.3 core context"));
  if (SDL_GL_MakeCurrent(s->window, s->context) != 0) return fail(SdlError("OpenGL context"));
  // epoxy gives the version as major times ten plus minor: 3.3 is 33, and a driver that offers 31
  // is reported as "3.1".
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                                           std::to_string(epoxy_gl_version() % 10));
  // Comes after the context, because only libraries that are already loaded can be marked.
  KeepGraphicsDriversLoaded();
  SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);  // a refusal only loses vsync
  // 90 x 160 has the same 9:16 shape as the default 540 x 960.
  if (SDL_GetWindowFlags(s->window) & SDL_WINDOW_RESIZABLE) SDL_SetWindowMinimumSize(s->window, 90, 160);
  if (!options.offscreen) {
    // x and y may still be SDL's "centred" marker, so the real position is asked for. This has to
    // happen before full screen, which would give the display's corner instead of the window's
    // place.
    SDL_GetWindowPosition(s->window, &s->windowed.x, &s->windowed.y);
    if (fullScreen) SDL_SetWindowFullscreen(s->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  std::string rendererMessage;
  auto fonts = options.fontFiles.empty() ? FontAtlas::DefaultFontFiles() : options.fontFiles;
  // Init can succeed and still leave a message, which becomes the warning below.
  if (!s->renderer.Init(fonts, rendererMessage)) return fail("renderer: " + rendererMessage);
  if (options.debugOverlay && !options.offscreen) {
    std::string overlayError;
    // The window works without the overlay, so its error only joins the warning, after "; " when
    // there is one already.
    if (!s->overlay.Init(s->window, s->context, overlayError))
      rendererMessage += (rendererMessage.empty() ? "" : "; ") + overlayError;
  }
  if (!rendererMessage.empty()) {
    _warning = rendererMessage;
    Log::Warning("Desktop window: " + rendererMessage);
  }
  // From here Close and the destructor do the cleaning up; fail must not be used any more.
  _s = std::move(s);
  return true;
}

int DesktopWindow::windowWidth() const {
  // A closed window reports 1 x 1, so sizes passed on to the letterbox are not zero.
  int w = 1, h = 1;
  if (isOpen()) SDL_GetWindowSize(_s->window, &w, &h);
  return w;
}

int DesktopWindow::windowHeight() const {
  int w = 1, h = 1;
  if (isOpen()) SDL_GetWindowSize(_s->window, &w, &h);
  return h;
}

bool DesktopWindow::PumpEvents(World& world) {
  if (!isOpen() || _s->quitting) return false;
  Input& input = world.input();
  // Measured in window units, as SDL reports mouse positions; Render fits its own box in drawable
  // pixels.
  Letterbox box = Letterbox::Fit(windowWidth(), windowHeight(), input.screenWidth(), input.screenHeight());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (_s->quitting) continue;  // read to the end of this round, so the next one starts clean
    if (e.type == SDL_QUIT) {
      // The rest of this round is read and dropped, so a second quit event does not tell the world
      // twice.
      _s->quitting = true;
      world.NotifyApplicationQuit();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      // The focused flag lets each loss or gain through once, even if SDL repeats the event.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _s->focused) {
        _s->focused = false;
        // Ups that happen elsewhere never reach us: let go of what is held.
        for (const RawPointerEvent& up : _s->pointers.ReleaseAll()) input.QueuePointer(up.kind, up.pixel, up.pointerId);
        for (const RawPointerEvent& up : _s->keyboard.Release()) input.QueuePointer(up.kind, up.pixel, up.pointerId);
        world.NotifyApplicationFocus(false);
        world.NotifyApplicationPause(true);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !_s->focused) {
        _s->focused = true;
        // The reverse of the order on a loss: pause ends first, then focus returns.
        world.NotifyApplicationPause(false);
        world.NotifyApplicationFocus(true);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Pointer events later in this same round must already be mapped with the new size.
        box = Letterbox::Fit(windowWidth(), windowHeight(), input.screenWidth(), input.screenHeight());
      }
      // Only an ordinary window's size and place are remembered; a full-screen or maximized size
      // would otherwise become the size the next run opens at.
      if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
          !(SDL_GetWindowFlags(_s->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))) {
        SDL_GetWindowPosition(_s->window, &_s->windowed.x, &_s->windowed.y);
        SDL_GetWindowSize(_s->window, &_s->windowed.width, &_s->windowed.height);
      }
      continue;
    }
    // Asked before the keys and the pause panel, so what the overlay takes neither toggles the
    // pause nor clicks a button under it.
    if (_s->overlay.ProcessEvent(e)) continue;
    // Key repeats are left out, so holding Esc does not flip the pause on and off.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_ESCAPE) {
        SetPaused(world, !_s->paused);
        continue;
      }
      if (key == SDLK_F11) {
        bool full = SDL_GetWindowFlags(_s->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Zero takes the window out of full screen.
        SDL_SetWindowFullscreen(_s->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        continue;
      }
      if (key == SDLK_SPACE && !_s->paused) _s->tapKey = true;
      continue;
    }
    if (_s->paused) {
      // The panel takes the clicks; the game sees no pointer while it shows.
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        PauseClick(world, box.WindowToVirtual({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      continue;
    }
    // Translate gives nothing for events that are no pointer action, and those end here.
    if (auto p = _s->pointers.Translate(e, box)) input.QueuePointer(p->kind, p->pixel, p->pointerId);
  }
  // Steering reads which keys are down now instead of key events, so a held key goes on steering
  // in rounds without events. It is skipped while paused or unfocused, where the keyboard's
  // pointer has already been released.
  if (!_s->quitting && !_s->paused && _s->focused) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    KeyboardPointer::Keys held{keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A], keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]};
    Vec2 screen{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
    auto runUnder = [&world](Vec2 pixel) { return TouchFieldTakesPress(world, pixel); };
    for (const RawPointerEvent& p : _s->keyboard.Update(held, _s->tapKey, _frameSeconds, screen, runUnder))
      input.QueuePointer(p.kind, p.pixel, p.pointerId);
  }
  // Cleared even when the block above was skipped: Space followed by Esc in one round must not
  // leave a tap waiting for the resume.
  _s->tapKey = false;
  return !_s->quitting;
}

namespace {

// The game's own switch of that kind (the settings' sound or music), so the pause panel
// switches exactly what the game's settings switch.
template <class T>
T* FindUnder(const Transform& t) {
  // The object itself comes before its children, depth first, so the first match in tree order
  // wins.
  if (auto* c = t.gameObject().GetComponent<T>()) return c;
  for (const Transform* child : t.children())
    if (T* c = FindUnder<T>(*child)) return c;
  return nullptr;
}
template <class T>
T* FindInWorld(World& world) {
  // Gives null when no object in the world has the component; callers check for that.
  for (GameObject* root : world.Roots())
    if (T* c = FindUnder<T>(root->transform())) return c;
  return nullptr;
}

}  // namespace

// Esc and the panel's resume button both come through here. A call that changes nothing returns
// early, so the world hears of each change once.
void DesktopWindow::SetPaused(World& world, bool on) {
  if (_s->paused == on) return;
  _s->paused = on;
  Input& input = world.input();
  if (on) {
    // Let go of what is held, as on a focus loss, so the run does not steer on by itself.
    for (const RawPointerEvent& up : _s->pointers.ReleaseAll()) input.QueuePointer(up.kind, up.pixel, up.pointerId);
    for (const RawPointerEvent& up : _s->keyboard.Release()) input.QueuePointer(up.kind, up.pixel, up.pointerId);
    // Read each time the panel opens, since the game's own settings may have changed the switch
    // meanwhile. Without a manager in the world the panel keeps its last value.
    if (auto* sound = FindInWorld<SoundManager>(world)) _s->pause.sound = sound->IsOn();
    if (auto* music = FindInWorld<MusicManager>(world)) _s->pause.music = music->IsOn();
  }
  // On a pause the ups are already queued by now, ahead of the notice.
  world.NotifyApplicationPause(on);
}

void DesktopWindow::PauseClick(World& world, Vec2 point) {
  const RenderSystem& r = world.render();
  // Laid out here as well as in Render, because a click can arrive before the panel has been drawn
  // for the first time.
  _s->pause.Layout(r.screenWidth(), r.screenHeight());
  switch (_s->pause.Hit(point)) {
    case PausePanel::Action::Resume:
      SetPaused(world, false);
      break;
    case PausePanel::Action::Sound:
      _s->pause.sound = !_s->pause.sound;
      if (auto* sound = FindInWorld<SoundManager>(world)) sound->SetIsOn(_s->pause.sound);
      break;
    case PausePanel::Action::Music:
      _s->pause.music = !_s->pause.music;
      if (auto* music = FindInWorld<MusicManager>(world)) music->SetIsOn(_s->pause.music);
      break;
    case PausePanel::Action::Quit:
      // Acts like the window's close button: PumpEvents drops the rest of its events and returns
      // false.
      _s->quitting = true;
      world.NotifyApplicationQuit();
      break;
    case PausePanel::Action::None:
      break;
  }
}

// Takes effect at the next Render. A negative rate becomes 0, which means no cap; without an open
// window the call does nothing.
void DesktopWindow::SetFrameCap(int framesPerSecond) {
  if (_s) _s->options.frameCap = std::max(0, framesPerSecond);
}

void DesktopWindow::Render(World& world) {
  if (!isOpen()) return;
  SDL_GL_MakeCurrent(_s->window, _s->context);
  int dw = 1, dh = 1;
  // On a high-density display this is larger than the window size: at a scale of 2, a window 540
  // wide has 1080 pixels to draw.
  SDL_GL_GetDrawableSize(_s->window, &dw, &dh);
  const RenderSystem& r = world.render();
  Letterbox box = Letterbox::Fit(dw, dh, r.screenWidth(), r.screenHeight());
  // Framebuffer 0 is the window itself. The pause panel goes over the game, and the overlay over
  // both.
  _s->renderer.Draw(world, box, 0);
  if (_s->paused) {
    _s->pause.Layout(r.screenWidth(), r.screenHeight());
    _s->renderer.DrawScreenVertices(_s->pause.Vertices(&_s->renderer.font()), box, 0);
  }
  if (_s->overlay.active()) {
    const RenderStats& st = _s->renderer.lastFrameStats();
    _s->overlay.Draw(world, _frameSeconds,
                     "meshes " + std::to_string(st.meshesDrawn) + " (culled " + std::to_string(st.meshesCulled) + ")  shadow maps " +
                         std::to_string(st.shadowMaps) + "  offscreen " + std::to_string(st.offscreenPictures));
  }
  SDL_GL_SwapWindow(_s->window);

  Clock::time_point now = Clock::now();
  // Offscreen windows pass 0, so they are not held to a cap.
  const Clock::time_point due = _s->pacer.Next(now, _s->options.offscreen ? 0 : _s->options.frameCap);
  if (now < due) {
    std::this_thread::sleep_until(due);
    // Read again after the sleep so that the wait counts as frame time: 6 ms of work under a cap
    // of 60 should measure near 16.7 ms, not 6.
    now = Clock::now();
  }
  if (_s->hasLastFrame) {
    float dt = std::chrono::duration<float>(now - _s->lastFrame).count();
    // A stall of 3 seconds is passed on as 0.1.
    _frameSeconds = std::clamp(dt, 0.0f, 0.1f);
  }
  _s->lastFrame = now;
  _s->hasLastFrame = true;
}

CapturedFrame DesktopWindow::Capture(World& world) {
  CapturedFrame frame;
  if (!isOpen()) return frame;
  SDL_GL_MakeCurrent(_s->window, _s->context);
  const RenderSystem& r = world.render();
  int w = r.screenWidth(), h = r.screenHeight();
  State& s = *_s;
  // The buffers are kept between captures and rebuilt only when the virtual screen's size changes.
  if (s.captureFbo == 0 || s.captureWidth != w || s.captureHeight != h) {
    s.FreeCapture();
    // Drawn multisampled, as the window is, and resolved into a plain picture to read.
    auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glGenRenderbuffers(1, &color);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      // Zero samples gives an ordinary buffer, so the same steps serve the plain and the
      // multisampled set.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
      return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    s.captureWidth = w;
    s.captureHeight = h;
    if (!make(s.captureFbo, s.captureColor, s.captureDepth, 0)) {
      _error = "capture framebuffer is incomplete";
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return frame;
    }
    const int samples = std::max(0, s.options.msaaSamples);
    // A driver that refuses the sample count costs only smooth edges: the half-made set is deleted
    // and its names zeroed, which sends the drawing below to the plain buffers.
    if (samples > 0 && !make(s.captureMsFbo, s.captureMsColor, s.captureMsDepth, samples)) {
      glDeleteFramebuffers(1, &s.captureMsFbo);
      glDeleteRenderbuffers(1, &s.captureMsColor);
      glDeleteRenderbuffers(1, &s.captureMsDepth);
      s.captureMsFbo = s.captureMsColor = s.captureMsDepth = 0;
    }
  }
  if (s.captureMsFbo) {
    // Picture and virtual screen have the same size here, so there are no bars.
    s.renderer.Draw(world, Letterbox::Fit(w, h, w, h), s.captureMsFbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.captureMsFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.captureFbo);
    // glReadPixels cannot read a multisampled buffer, so this copy merges the samples into the
    // plain one. The two rectangles must be equal in size for that.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    s.renderer.Draw(world, Letterbox::Fit(w, h, w, h), s.captureFbo);
  }

  // Four bytes a pixel: 540 x 960 takes 2,073,600 bytes.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, s.captureFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frame.width = w;
  frame.height = h;
  frame.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  // GL hands over the bottom row first, while the picture starts at the top: with a height of 960,
  // row 0 is copied from row 959.
  for (int y = 0; y < h; ++y)
    std::memcpy(frame.rgba.data() + static_cast<size_t>(y) * row, bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row);
  return frame;
}

RenderStats DesktopWindow::renderStats() const { return isOpen() ? _s->renderer.lastFrameStats() : RenderStats{}; }

bool DesktopWindow::Screenshot(const std::filesystem::path& png, World& world) {
  CapturedFrame frame = Capture(world);
  if (frame.empty()) {
    // Keeps the reason Capture gave, if there is one.
    if (_error.empty()) _error = "screenshot " + png.string() + ": no window to draw with";
    return false;
  }
  return WritePng(png, frame, _error);
}

void DesktopWindow::Close() {
  if (!_s) return;
  if (_s->window && !_s->options.offscreen && !_s->options.placementFile.empty()) {
    // Saves the last ordinary size and place together with the full-screen flag, so a run that
    // starts in full screen can still return to a normal window. It has to happen while the window
    // exists, because the flag is read from it.
    WindowPlacement p = _s->windowed;
    p.fullScreen = SDL_GetWindowFlags(_s->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    std::string error;
    if (!WriteWindowPlacement(_s->options.placementFile, p, error)) Log::Warning("Desktop window: " + error);
  }
  if (_s->window && _s->context) {
    // Deleting GL objects acts on the current context, so this window's context is made current
    // first; each owner then frees its own objects before the context goes.
    SDL_GL_MakeCurrent(_s->window, _s->context);
    _s->FreeCapture();
    _s->overlay.Shutdown();
    _s->renderer.Shutdown();
    SDL_GL_MakeCurrent(_s->window, nullptr);
    SDL_GL_DeleteContext(_s->context);
  }
  if (_s->window) SDL_DestroyWindow(_s->window);
  _s.reset();
  // Gives back the one video use that Open took.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool RenderOffscreenScreenshot(World& world, const std::filesystem::path& png, int frames, std::string& error,
                               const std::function<void(World&)>& step) {
  DesktopOptions options;
  options.offscreen = true;
  options.width = world.render().screenWidth();
  options.height = world.render().screenHeight();
  options.vsync = false;
  options.frameCap = 0;
  options.resizable = false;
  DesktopWindow window;
  if (!window.Open(options)) {
    error = window.error();
    return false;
  }
  // With frames at 0 or below no step runs, and the world is drawn as it stands.
  for (int i = 0; i < frames; ++i) {
    if (step)
      step(world);
    else
      world.Step(1.0f / 60);
  }
  if (!window.Screenshot(png, world)) {
    error = window.error();
    return false;
  }
  return true;
}

}  // namespace gobble
