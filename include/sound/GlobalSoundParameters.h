#pragma once
// The two user volumes every sound reads: the effects volume (0..1, read by every effect's play)
// and the music volume (0..255, the music stream's channel volume). One instance, created on
// first use and kept to the end of the program; the values are not saved by the sound code.

class GlobalSoundParameters {
  public:
    static GlobalSoundParameters* instance();
    virtual ~GlobalSoundParameters() = default;

    // Effects volume = value / 255 (value clamped to 0..255). Every value 0..255 reads back
    // unchanged through getSfxVolume() * 255 truncated.
    void setSfxVolume(int value);
    // 0..1; 0.784 until set (reads back as 199 of 255).
    float getSfxVolume() const { return sfxVolume_; }
    // Music channel volume 0..255 (clamped); 50 until set.
    void setMusicVolume(int value);
    int getMusicVolume() const { return musicVolume_; }

  private:
    GlobalSoundParameters() = default;

    float sfxVolume_ = 0.784f;
    int musicVolume_ = 50;
};
