#pragma once
// Video components that bring a clip to a local file before playing it. VideoAdPlayer fetches
// base64 text of an MP4 from VideoAdUrlBase64; VideoAdPlayerChunks carries that text itself.
// Both decode the text, check that it is a playable clip, write it atomically under the data
// folder with their fixed file name, and only then point the player at the file and prepare it.
// Bad text or a file that is not a playable clip leaves the player idle with one log line, and
// the data folder as it was (an earlier good clip stays).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/device/WebRequest.h"

namespace engine
{
class VideoPlayer;
}

namespace TorvinSDKSlim
{
// The shared steps: true when the clip was written to i_FileName and the player is preparing it.
bool PrepareVideoFromBase64(engine::Component& i_Owner, engine::VideoPlayer& i_Player,
                            std::string_view i_Text, std::string_view i_FileName);

class VideoAdPlayer : public engine::Component
{
  public:
    static constexpr const char* k_AdName = "VideoAd.mp4";
    // A download answer longer than this is refused (base64 of a clip of 6 MB at most).
    static constexpr std::size_t k_MaxDownloadBytes = 8u * 1024u * 1024u;

    engine::Ref<engine::VideoPlayer> VideoPlayer;
    bool PlayWhenReady = true;
    std::string VideoAdUrlBase64;   // text resource holding a base64 MP4
    std::string VideoAdUrlMP4;      // not read
    int DownloadTimeoutMs = 15000;  // a server that hangs gives up after this

    // The body of a successful download: decode, check, write, prepare.
    bool OnVideoDownloaded(std::string_view i_Base64Text);
    bool IsDownloading() const { return m_Download != 0; }

    // Fetches VideoAdUrlBase64 once, through the game's web client; a failed download is not
    // retried and leaves the player idle with one log line.
    void Start() override;
    void OnDestroy() override;

    // Plays once prepared, showing the first child (the video's image).
    void Update() override;
    // Editor default: the player among the children when none is set.
    void Reset();

  private:
    engine::WebRequest::Id m_Download = 0;
    engine::WebRequest* m_Client = nullptr;
};

class VideoAdPlayerChunks : public engine::Component
{
  public:
    static constexpr const char* k_AdName = "videoad.mp4";

    engine::Ref<engine::VideoPlayer> VideoPlayer;
    std::string base64video;

    void Start() override;
    void Update() override;
};
}  // namespace TorvinSDKSlim
