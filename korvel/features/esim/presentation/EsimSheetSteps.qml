import QtQuick
import Korvel

// Says to screen readers each step a purchase sheet moves to, as the sheet shows it: the order
// being made (`creatingText`), its failure (the model's text), its success (`doneText`). Back to
// idle says nothing: the user chose it. `model` is the sheet's model, of either purchase: both
// step through their launcher's steps, which the checkout model names.
Connections {
    id: steps

    required property var model
    required property string creatingText
    required property string doneText
    property int said: EsimCheckoutSheetModel.Idle

    target: steps.model

    function onChanged() {
        const step = steps.model.step;
        if (step === steps.said)
            return;
        steps.said = step;
        Announcer.say(step === EsimCheckoutSheetModel.Creating ? steps.creatingText
            : step === EsimCheckoutSheetModel.Failed ? steps.model.failureText
            : step === EsimCheckoutSheetModel.Redirected ? steps.doneText : "");
    }
}
