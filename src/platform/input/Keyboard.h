#pragma once
// The keyboard of desktop builds: which keys are held and which went down or up in the current
// frame. Keys are named as the platform names them ("F1", "C", "Left Shift"), compared without
// regard to case, so bindings in configuration stay readable and free of platform codes.
//
// The platform adapter calls BeginFrame once per platform phase, before it reports the frame's
// key events; readers in the same frame then see that frame's edges. Devices without a keyboard
// never report a key, and every query answers "not pressed". Main thread only.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine
{
class Keyboard
{
  public:
    static Keyboard& Instance()
    {
        static Keyboard s_Keyboard;
        return s_Keyboard;
    }

    static bool SameKey(std::string_view i_A, std::string_view i_B)
    {
        return i_A.size() == i_B.size() &&
               std::equal(i_A.begin(), i_A.end(), i_B.begin(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    }

    bool IsPressed(std::string_view i_Key) const { return Find(m_Held, m_HeldCount, i_Key) >= 0; }
    bool WentDown(std::string_view i_Key) const { return Find(m_Down, m_DownCount, i_Key) >= 0; }
    bool WentUp(std::string_view i_Key) const { return Find(m_Up, m_UpCount, i_Key) >= 0; }

    // Feeding side.
    void BeginFrame()
    {
        m_DownCount = 0;
        m_UpCount = 0;
    }
    // Repeats of a held key are not new presses. Beyond k_MaxKeys keys at once the rest are
    // ignored: no binding needs that many.
    void SetKey(std::string_view i_Key, bool i_Down)
    {
        const int held = Find(m_Held, m_HeldCount, i_Key);
        if (i_Down && held < 0)
        {
            Add(m_Held, m_HeldCount, i_Key);
            Add(m_Down, m_DownCount, i_Key);
        }
        else if (!i_Down && held >= 0)
        {
            m_Held[static_cast<std::size_t>(held)] = m_Held[m_HeldCount - 1];
            --m_HeldCount;
            Add(m_Up, m_UpCount, i_Key);
        }
    }
    // Everything released at once, as when the window loses focus (no up edges).
    void ReleaseAll()
    {
        m_HeldCount = 0;
        BeginFrame();
    }

    static constexpr std::size_t k_MaxKeys = 16;

  private:
    using Keys = std::array<std::string, k_MaxKeys>;

    Keyboard()
    {
        for (Keys* keys : {&m_Held, &m_Down, &m_Up})
        {
            for (std::string& key : *keys)
            {
                key.reserve(24);
            }
        }
    }

    static int Find(const Keys& i_Keys, std::size_t i_Count, std::string_view i_Key)
    {
        for (std::size_t i = 0; i < i_Count; ++i)
        {
            if (SameKey(i_Keys[i], i_Key))
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static void Add(Keys& io_Keys, std::size_t& io_Count, std::string_view i_Key)
    {
        if (io_Count < k_MaxKeys)
        {
            io_Keys[io_Count++].assign(i_Key);
        }
    }

    Keys m_Held;
    Keys m_Down;
    Keys m_Up;
    std::size_t m_HeldCount = 0;
    std::size_t m_DownCount = 0;
    std::size_t m_UpCount = 0;
};
}  // namespace engine
