/*
 * Turns base64 text into a local clip that the engine's video player can open, and starts it once
 * ready. Start sends the request, the response callback hands the body to OnVideoDownloaded, and
 * PrepareVideoFromBase64 decodes, checks, writes and prepares; Update then polls the player until
 * it is prepared. VideoAdPlayerChunks takes the same path from its own text, without the request.
 * The file on disk is replaced only after a decoder has opened the new bytes.
 */
#include "ads/promo/VideoAdPlayer.h"

#include "platform/core/Base64.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

namespace TorvinSDKSlim
{
namespace
{
// Four base64 characters carry three bytes, so the 8388608 characters allowed give at most 8388608
// / 4 * 3 = 6291456 bytes.
constexpr std::size_t k_MaxClipBytes = VideoAdPlayer::k_MaxDownloadBytes / 4 * 3;

// Polled from Update, it acts only in the Prepared state; a null player or any other state is a
// no-op. The child is activated before Play so that its image is there when playback begins.
void PlayWhenPrepared(engine::Component& i_Owner, engine::VideoPlayer* i_Player)
{
    if (i_Player == nullptr || i_Player->State() != engine::VideoPlayer::eState::Prepared)
    {
        return;
    }
    engine::Transform& transform = i_Owner.GetTransform();
    if (transform.ChildCount() > 0)
    {
        transform.GetChild(0)->Object().SetActive(true);
    }
    i_Player->Play();
}
}  // namespace

bool PrepareVideoFromBase64(engine::Component& i_Owner, engine::VideoPlayer& i_Player,
                            std::string_view i_Text, std::string_view i_FileName)
{
    const std::string& name = i_Owner.Object().Name();
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = engine::DecodeBase64(i_Text, error, k_MaxClipBytes);
    if (!bytes)
    {
        LOG_WARNING(name, "PrepareVideo", "the video text is not usable base64: ", error);
        return false;
    }
    // The bytes must open as a clip before they may replace the file.
    engine::VideoDecoder check;
    if (!check.Open(*bytes, error))
    {
        LOG_WARNING(name, "PrepareVideo", "the video is not a playable clip: ", error);
        return false;
    }
    const std::filesystem::path file = engine::Application::DataDir() / std::string(i_FileName);
    if (!engine::files::WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error))
    {
        LOG_WARNING(name, "PrepareVideo", "cannot write ", file.string(), ": ", error);
        return false;
    }
    i_Player.Stop();
    i_Player.SetUrl("file://" + std::filesystem::absolute(file).string());
    i_Player.Prepare();
    return true;
}

bool VideoAdPlayer::OnVideoDownloaded(std::string_view i_Base64Text)
{
    engine::VideoPlayer* player = VideoPlayer.Get();
    if (player == nullptr)
    {
        LOG_WARNING(Object().Name(), "OnVideoDownloaded", "no video player is set");
        return false;
    }
    if (i_Base64Text.size() > k_MaxDownloadBytes)
    {
        LOG_WARNING(Object().Name(), "OnVideoDownloaded", "the answer is larger than ", k_MaxDownloadBytes,
                    " bytes");
        return false;
    }
    return PrepareVideoFromBase64(*this, *player, i_Base64Text, k_AdName);
}

void VideoAdPlayer::Start()
{
    if (VideoAdUrlBase64.empty())
    {
        return;
    }
    engine::WebRequest* client = engine::WebRequest::Current();
    if (client == nullptr)
    {
        LOG_WARNING(Object().Name(), "Start", "no web client to download the video with");
        return;
    }
    engine::WebRequestOptions options;
    options.MaxBytes = k_MaxDownloadBytes;
    options.TimeoutMs = DownloadTimeoutMs;
    // The response may arrive after this component is gone, so the callback holds a Ref and checks
    // it instead of capturing this.
    const engine::Ref<VideoAdPlayer> self(this);
    m_Client = client;
    m_Download =
        client->Send(VideoAdUrlBase64, std::move(options),
                     [self](const engine::WebResponse& i_Response)
                     {
                         VideoAdPlayer* player = self.Get();
                         if (player == nullptr)
                         {
                             return;
                         }
                         // Cleared before the result is looked at, so IsDownloading turns false on
                         // failure too and OnDestroy does not cancel a finished request.
                         player->m_Download = 0;
                         if (!i_Response.IsOk())
                         {
                             LOG_WARNING(player->Object().Name(), "Download",
                                         "the video download failed: ", engine::ToString(i_Response.Result),
                                         " ", i_Response.Status, " ", i_Response.Error);
                             return;
                         }
                         player->OnVideoDownloaded(i_Response.Body);
                     });
}

void VideoAdPlayer::OnDestroy()
{
    // The stored client is only compared, not used, until it proves to be the current one; the id
    // belongs to the client that issued it.
    if (m_Download != 0 && m_Client != nullptr && engine::WebRequest::Current() == m_Client)
    {
        m_Client->Cancel(m_Download);
    }
    m_Download = 0;
}

void VideoAdPlayer::Update()
{
    if (PlayWhenReady)
    {
        PlayWhenPrepared(*this, VideoPlayer.Get());
    }
}

void VideoAdPlayer::Reset()
{
    if (VideoPlayer.Get() == nullptr)
    {
        VideoPlayer = GetComponentInChildren<engine::VideoPlayer>(true);
    }
}

void VideoAdPlayerChunks::Start()
{
    // The result is ignored: after a failure nothing was prepared here, and Update simply finds no
    // Prepared state.
    if (engine::VideoPlayer* player = VideoPlayer.Get())
    {
        PrepareVideoFromBase64(*this, *player, base64video, k_AdName);
    }
}

void VideoAdPlayerChunks::Update()
{
    engine::VideoPlayer* player = VideoPlayer.Get();
    if (player != nullptr && player->State() == engine::VideoPlayer::eState::Prepared)
    {
        player->Play();
    }
}
}  // namespace TorvinSDKSlim
