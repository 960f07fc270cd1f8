// The one way the program (WebAssembly) reaches the page's scripts: every EM_JS call in the C++
// (page_calls.cpp, help_window.cpp, page_editor.cpp, sound.cpp, canvas_surface.cpp, the app's
// web/main.cpp) names `soranika.PART.FUNCTION`, and the page's tests and benchmarks use the same
// names. Each part is a plain copy of its module's exports, so that a benchmark may stand in for
// one function.
import * as editor from './editor.js';
import * as folders from './folders.js';
import * as help from './help_window.js';
import * as links from './links.js';
import * as page from './page.js';
import {paint} from './paint.js';
import * as sound from './sound.js';

export function expose() {
    globalThis.soranika = {
        page: {...page},
        help: {...help},
        editor: {...editor},
        folders: {...folders},
        links: {...links},
        sound: {...sound},
        paint,
    };
}
