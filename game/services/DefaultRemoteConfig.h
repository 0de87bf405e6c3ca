#pragma once

#include <string>
#include <string_view>

/// The untuned built-in value of the remote key "advertisement": interstitials play
/// 70 % of the time on both platforms until a fetched value replaces it.
inline constexpr std::string_view kDefaultAdvertisementConfig =
    "[\n"
    "        {\n"
    "            \"Category\": \"interstitial\",\n"
    "            \"gailv_android\": 0.7,\n"
    "            \"gailv_ios\": 0.7\n"
    "        }\n"
    "        ]";

/// The built-in value in force: the table above with the tuned interstitial probabilities.
std::string DefaultAdvertisementConfig();
