/*
 * Shows a live statistics panel over the running game, using Dear ImGui on top of SDL and OpenGL.
 * Init creates the ImGui context and its two backends, ProcessEvent feeds them input and says
 * whether the panel keeps an event, and Draw builds and renders one frame from the world's state.
 * They share the _active flag, set only once Init has fully succeeded, so before that and after
 * Shutdown the other calls do nothing. Built without ImGui, Init reports an error and the rest
 * draws and consumes nothing.
 */
#include "frontend/desktop/debug_overlay.h"

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/event_system.h"

#ifdef GOBBLE_HAVE_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#endif

namespace gobble {

DebugOverlay::~DebugOverlay() { Shutdown(); }

#ifdef GOBBLE_HAVE_IMGUI

bool DebugOverlay::Init(SDL_Window* window, SDL_GLContext context, std::string& error) {
  // A repeated Init first drops the earlier context and backends, so they are not leaked or set up
  // twice.
  Shutdown();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
    error = "debug overlay: the SDL backend refused the window";
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "debug overlay: the OpenGL backend refused the context";
    // _active is still false here, so Shutdown would return early; what has been set up is undone
    // by hand, the backend before the context it lives in.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  _active = true;
  return true;
}

bool DebugOverlay::ProcessEvent(const SDL_Event& e) {
  if (!_active) return false;
  // Holding F1 sends repeated key-downs; counting only the first keeps the panel from flickering.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
    _visible = !_visible;
    return true;
  }
  // ImGui gets events even while the panel is hidden, so its view of buttons and keys is current
  // when the panel opens.
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (!_visible) return false;
  bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
  // Presses over the panel belong to it; releases always reach the game, so no press hangs.
  return mouse && e.type != SDL_MOUSEBUTTONUP && ImGui::GetIO().WantCaptureMouse;
}

void DebugOverlay::Draw(World& world, float frameSeconds, const std::string& renderLine) {
  if (!_active) return;
  // A running average that moves a tenth of the way each frame: at 16 ms, one 26 ms frame shows as
  // 17 ms. It also runs while hidden.
  _smoothedSeconds += (frameSeconds - _smoothedSeconds) * 0.1f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (_visible) {
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Gobble Run (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const Time& t = world.time();
    ImGui::Text("%.1f fps  (%.2f ms)", _smoothedSeconds > 0 ? 1.0f / _smoothedSeconds : 0.0f, _smoothedSeconds * 1000);
    ImGui::Text("frame %lld  time %.2f s  scale %.2f", static_cast<long long>(t.frameCount), t.time, static_cast<double>(t.timeScale));
    // Printed unformatted, so a percent sign in the line is not read as a format specifier.
    if (!renderLine.empty()) ImGui::TextUnformatted(renderLine.c_str());
    ImGui::Separator();
    ImGui::Text("objects %zu  components %zu", world.ObjectCount(), world.ComponentCount());
    const RenderSystem& r = world.render();
    ImGui::Text("cameras %zu  renderers %zu  particles %zu", r.cameras().size(), r.renderers().size(), r.particleSystems().size());
    ImGui::Text("canvases %zu  screen %d x %d", world.eventSystem().canvases().size(), r.screenWidth(), r.screenHeight());
    const Input& in = world.input();
    Vec2 p = in.mousePosition();
    ImGui::Text("pointer %.0f, %.0f  %s  touches %d", static_cast<double>(p.x), static_cast<double>(p.y), in.GetMouseButton(0) ? "held" : "up",
                in.touchCount());
    // The desktop has no vibrator: requests are only recorded.
    const auto& vib = world.device().vibrations();
    if (vib.empty())
      ImGui::Text("vibrations 0");
    else
      ImGui::Text("vibrations %llu  last %lld ms at frame %lld", static_cast<unsigned long long>(world.device().vibrationCount()),
                  static_cast<long long>(vib.back().milliseconds),
                  static_cast<long long>(vib.back().frame));
    const AudioOutput* out = world.audio().output();
    ImGui::Text("audio %s", out ? out->Name() : "none");
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::Shutdown() {
  if (!_active) return;
  // Reverse order of Init: both backends need the context alive while they shut down.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  _active = false;
}

#else  // built without Dear ImGui

bool DebugOverlay::Init(SDL_Window*, SDL_GLContext, std::string& error) {
  error = "debug overlay: built without Dear ImGui (Debian libimgui-dev)";
  return false;
}
bool DebugOverlay::ProcessEvent(const SDL_Event&) { return false; }
void DebugOverlay::Draw(World&, float, const std::string&) {}
void DebugOverlay::Shutdown() { _active = false; }

#endif

}  // namespace gobble
