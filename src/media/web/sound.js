// Sounds in the page (see sound.cpp): the WAV file's bytes decoded and played by Web Audio,
// without waiting for the end. A new sound cuts off the one that plays.
export const played = []; // names of the sounds started, for whoever wants to know (tests)
let audio = null, playing = null;

export function playSound(name, bytes, ms) {
    stopSound();
    played.push({name, at: performance.now(), ms});
    try {
        audio = audio || new AudioContext();
        if (audio.state === 'suspended') audio.resume();
        const mine = {};
        playing = mine;
        audio.decodeAudioData(bytes.buffer).then((buffer) => {
            if (playing !== mine) return;
            const source = audio.createBufferSource();
            source.buffer = buffer;
            source.connect(audio.destination);
            source.start();
            mine.source = source;
        }, () => {});
    } catch (e) { /* no audio on this machine: the sound plays silently */
    }
}
export function stopSound() {
    if (playing && playing.source) playing.source.stop();
    playing = null;
}
