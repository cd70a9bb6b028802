// After an engine was extracted: the field that held the test keyword gets
// its own text back.
(function () {
    var field = window.cvExtractField;
    if (field) {
        field.value = window.cvExtractValue || "";
    }
    window.cvExtractField = null;
    window.cvExtractValue = null;
})();
