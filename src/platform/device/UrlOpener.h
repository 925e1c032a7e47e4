#pragma once
// Opening an address in the browser or the store, behind an interface so that tests and headless
// runs never leave the process. Application::OpenURL checks the scheme before any opener is asked.
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class IUrlOpener
{
  public:
    virtual ~IUrlOpener() = default;
    // True when the platform accepted the address.
    virtual bool Open(const std::string& i_Url) = 0;
};

// Hands the address to the desktop's default handler (SDL_OpenURL). A desktop has no handler for
// the phone stores' own schemes, so their addresses go to the store's web page instead.
class DesktopUrlOpener final : public IUrlOpener
{
  public:
    bool Open(const std::string& i_Url) override;

    // "market://details?id=ID" -> the Android store's https page of ID; "itms-apps://REST" ->
    // "https://REST"; any other address as it is.
    static std::string DesktopAddress(std::string_view i_Url);
};

// Remembers every address it was asked to open, in order, and answers with a settable result.
class RecordingUrlOpener final : public IUrlOpener
{
  public:
    bool Open(const std::string& i_Url) override
    {
        m_Opened.push_back(i_Url);
        return m_Result;
    }
    const std::vector<std::string>& Opened() const { return m_Opened; }
    void SetResult(bool i_Result) { m_Result = i_Result; }
    void Clear() { m_Opened.clear(); }

  private:
    std::vector<std::string> m_Opened;
    bool m_Result = true;
};
}  // namespace engine
