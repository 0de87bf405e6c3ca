/*
 * Writes the built-in JSON rows for the remote key "advertisement" from the tuned probabilities.
 * The text is a bare array; RemoteConfigManager::GetDate wraps it in an object before parsing.
 */
#include "game/services/DefaultRemoteConfig.h"

#include <cstdio>

#include "game/core/Tuning.h"

std::string DefaultAdvertisementConfig() {
  const TuningValues& tuning = Tuning::Get();
  char text[256];
  // %g keeps six significant digits, so a float 0.7 widened to double still prints as 0.7.
  std::snprintf(text, sizeof text,
                "[\n"
                "        {\n"
                "            \"Category\": \"interstitial\",\n"
                "            \"gailv_android\": %g,\n"
                "            \"gailv_ios\": %g\n"
                "        }\n"
                "        ]",
                static_cast<double>(tuning.interstitialProbabilityAndroid),
                static_cast<double>(tuning.interstitialProbabilityIos));
  return text;
}
