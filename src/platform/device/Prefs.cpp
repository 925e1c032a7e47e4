/*
 * Each method asks CurrentOrFallback for the store on every call and forwards to the store's
 * method of the same name. No store reference is kept between calls, so a MakeCurrent or the
 * destruction of the current store takes effect with the next call here.
 */
#include "platform/device/Prefs.h"

#include "platform/device/PreferenceStore.h"

namespace engine
{
int Prefs::GetInt(std::string_view i_Key, int i_Default)
{
    return PreferenceStore::CurrentOrFallback().GetInt(i_Key, i_Default);
}
void Prefs::SetInt(std::string_view i_Key, int i_Value)
{
    PreferenceStore::CurrentOrFallback().SetInt(i_Key, i_Value);
}
float Prefs::GetFloat(std::string_view i_Key, float i_Default)
{
    return PreferenceStore::CurrentOrFallback().GetFloat(i_Key, i_Default);
}
void Prefs::SetFloat(std::string_view i_Key, float i_Value)
{
    PreferenceStore::CurrentOrFallback().SetFloat(i_Key, i_Value);
}
// Returned by value: the text stays valid after the key is set again or deleted.
std::string Prefs::GetString(std::string_view i_Key, std::string_view i_Default)
{
    return PreferenceStore::CurrentOrFallback().GetString(i_Key, i_Default);
}
void Prefs::SetString(std::string_view i_Key, std::string_view i_Value)
{
    PreferenceStore::CurrentOrFallback().SetString(i_Key, i_Value);
}
bool Prefs::HasKey(std::string_view i_Key)
{
    return PreferenceStore::CurrentOrFallback().HasKey(i_Key);
}
void Prefs::DeleteKey(std::string_view i_Key)
{
    PreferenceStore::CurrentOrFallback().DeleteKey(i_Key);
}
void Prefs::DeleteAll()
{
    PreferenceStore::CurrentOrFallback().DeleteAll();
}
void Prefs::Save()
{
    // On the in-memory fallback this takes no snapshot, because a store without a file path is not
    // persistent.
    PreferenceStore::CurrentOrFallback().Save();
}
}  // namespace engine
