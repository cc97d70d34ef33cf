#pragma once
// What the test main sets up for every test.

// The temporary folder that stands for the user's configuration folder (XDG_CONFIG_HOME).
const char* TestConfigFolder();
