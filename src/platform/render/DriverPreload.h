#pragma once
// Loading the GL driver's module on a worker, ahead of the window.
//
// On desktop Linux the GL library loads its driver module while SDL creates the window, on the main
// thread. The module of the software and open-source drivers links a large code generator library:
// mapping and relocating it is 35-50 ms of the window step. The dynamic loader can do that on a
// worker while SDL's video setup waits for the display server, so that when the GL library opens
// the module it is already mapped and costs a reference count.
//
// The loader holds one lock for a whole load: a dlopen or dlsym on another thread waits until the
// worker is done. Start the preload after the last such call that precedes the display server's
// round trips (SDL's event setup opens the desktop bus library that way).
#include <string>
#include <thread>
#include <vector>

namespace engine
{
class GlDriverPreload
{
  public:
    // The driver module files to try, in this system's module folders (none on a platform whose
    // GL library has no such module).
    static std::vector<std::string> SystemCandidates();

    // Starts loading the first candidate file that exists. Nothing is loaded when none exists or
    // GAME_GL_DRIVER_PRELOAD=0 is in the environment (to measure the window step without it).
    explicit GlDriverPreload(const std::vector<std::string>& i_Candidates = SystemCandidates());
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // Waits for the worker and lets go of its reference: a module that the GL library opened in
    // the meantime stays loaded, one that nothing else opened is unloaded (unless the module itself
    // is marked never to be). Call it once the GL context exists; the destructor does if not.
    void Finish();

    // The file the worker loads (empty: no preload).
    const std::string& Module() const { return m_Module; }
    // After Finish: whether the worker's load succeeded.
    bool Loaded() const { return m_Loaded; }

  private:
    std::string m_Module;
    void* m_Handle = nullptr;
    bool m_Loaded = false;
    std::thread m_Worker;
};
}  // namespace engine
