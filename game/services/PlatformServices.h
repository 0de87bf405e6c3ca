#pragma once

/// Opens the analytics and remote-configuration services on the data folder of the progress store
/// (none for an in-memory store: both then stay offline). Start-up calls it before anything uses them.
void StartPlatformServices();
/// Joins the services' threads and forgets them; main-thread steps they still owe are dropped.
/// Teardown calls it before the singletons go.
void StopPlatformServices();
