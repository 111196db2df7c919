#pragma once

namespace Kit {

// What system fonts need of the application: whether drawing is held while the
// display is being set up, and the screen's resolution for fonts that ask for it.
// The application object implements it; until then the default host draws always
// and answers 96 dots per inch.
class SysFontHost {
public:
    virtual ~SysFontHost() = default;

    virtual bool IsTextDrawingPaused() { return false; }
    // Vertical dots per inch of the screen.
    virtual int GetDeviceDpi() { return 96; }
};

// Never null: the default host unless the application has installed itself.
SysFontHost* GetSysFontHost();
// Null restores the default host.
void SetSysFontHost(SysFontHost* host);

} // namespace Kit
