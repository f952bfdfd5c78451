// "Advanced Options": field order, top field, the alternative image folder, picture
// error reports, video-safe colours and feathered alpha. Confirmed values act on the
// engine at once and are stored as the defaults of later runs; confirmed or not,
// every picture is read again from its file so that the loading options apply.
#pragma once

void showAdvancedOptions();
