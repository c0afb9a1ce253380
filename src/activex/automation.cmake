# filled by the automation work
