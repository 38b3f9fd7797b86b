// The browser's backend: the page's canvas, input and sound (web_backend.cpp).
#pragma once

struct PlatBackend;
extern const PlatBackend g_platWebBackend;
