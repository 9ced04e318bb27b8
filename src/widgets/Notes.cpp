#include "widgets/Notes.h"

namespace corvella {

Notes::Notes()
{
    setTitle(QStringLiteral("Notes"));
    taNotes = new TextArea(this);
}

void Notes::Event_Open() {}
void Notes::Event_Close() {}

} // namespace corvella
