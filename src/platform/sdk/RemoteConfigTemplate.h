#pragma once
// A remote configuration document in the template shape of remote-configuration services, so a
// studio can host it as a static file on any web server or CDN:
//
//   { "version": { "versionNumber": "7" },
//     "conditions": [ { "name": "android_half", "expression": "device.os == 'android' && percent <= 50" } ],
//     "parameters": {
//       "MaxContinueAmount": { "defaultValue": { "value": "2" },
//                              "conditionalValues": { "android_half": { "value": "3" } } },
//       "IsBannerEnabled":   { "defaultValue": { "useInAppDefault": true } } } }
//
// A parameter takes the value of the first condition, in the order of the "conditions" list,
// that holds for this device and has a value for it; otherwise its default value. Values are
// strings; "useInAppDefault" delivers "use the local default". Condition expressions:
//   true | false | ( e ) | ! e | e && e | e || e
//   device.os == 'android'      (also !=, and `device.os in ['android', 'ios']`; os is android,
//                                ios or desktop)
//   app.version >= '1.2.0'      (==, !=, <, <=, >, >=, compared part by part as numbers; also `in`)
//   percent <= 25               (the device's place in 0..100, from a hash of the device id;
//   percent('seed') between 0 and 20    a seed gives another independent split)
// An expression that cannot be read makes its condition false, with a reason.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::sdk
{
struct RemoteConfigContext
{
    std::string Platform;    // "android", "ios" or "desktop"
    std::string AppVersion;  // dotted numbers
    std::string DeviceId;
};

struct RemoteConfigValue
{
    std::string Key;
    std::optional<std::string> Value;  // empty: use the local default
};

struct RemoteConfigDocument
{
    std::string Version;  // the template's version number; empty when it has none
    std::vector<RemoteConfigValue> Values;
    std::vector<std::string> Problems;  // conditions that could not be read
};

class RemoteConfigTemplate
{
  public:
    // The values of the document for this device, or nullopt with a reason when the text is not
    // a document of this shape (nothing is half-applied from a broken document).
    static std::optional<RemoteConfigDocument> Evaluate(std::string_view i_Text,
                                                        const RemoteConfigContext& i_Context,
                                                        std::string& o_Error);

    // Whether one condition expression holds; nullopt with a reason when it cannot be read.
    static std::optional<bool> EvaluateCondition(std::string_view i_Expression,
                                                 const RemoteConfigContext& i_Context, std::string& o_Error);

    // The device's place in [0, 100) for a seed: stable for a device, spread evenly over devices.
    static double Percentile(std::string_view i_Seed, std::string_view i_DeviceId);

    // -1, 0 or 1; missing parts count as 0, so "1.2" equals "1.2.0".
    static int CompareVersions(std::string_view i_A, std::string_view i_B);
};
}  // namespace engine::sdk
