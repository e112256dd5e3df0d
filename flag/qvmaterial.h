#ifndef QVMATERIAL_H
#define QVMATERIAL_H

class QtFlag;

// Fixed-function material presets for the cloth.
class QvMaterial
{
public:
    explicit QvMaterial(QtFlag *view);

    // Sets the front and back material; an index outside 0..28 selects the last preset.
    void setMaterial(int index);

private:
    QtFlag *pView;
};

#endif // QVMATERIAL_H
